/*
 * Reads and writes INI settings with no cache: each call maps the name, loads the whole file,
 * parses it and, for a write, stores the changed text back over it. g_lock spans the read, the
 * change and the write, so two threads of this program cannot lose each other's changes.
 */
#include "zwin/Profile.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "zwin/ProfileFile.h"
#include "zwin/Root.h"

namespace {

// Files larger than this are not read as settings.
constexpr std::streamoff kMaxProfileBytes = 4 << 20;

std::mutex g_lock;

// Writing tells the two failures apart: Absent starts from empty text and creates the file, while
// Failed stops before a file that was not read in full is overwritten. A file that does not open
// counts as Absent.
enum class Read { Ok, Absent, Failed };

Read read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Read::Absent;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxProfileBytes) return Read::Failed;
  in.seekg(0);
  text->assign(static_cast<size_t>(size), '\0');
  in.read(text->data(), size);
  return in ? Read::Ok : Read::Failed;
}

}  // namespace

std::string zwin_profile_path(const char* file) {
  std::string name = file ? file : "";
  bool bare = name.find_first_of("\\/:") == std::string::npos;
  return zwin_map_path((bare ? "C:\\Windows\\" + name : name).c_str());
}

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* buffer,
                               DWORD size, const char* file) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (!section || !key || !file) return 0;
  std::string value = default_value ? default_value : "";
  {
    std::lock_guard<std::mutex> lock(g_lock);
    std::string text;
    if (read_file(zwin_profile_path(file), &text) == Read::Ok) {
      zwin::ProfileFile profile;
      profile.parse(text);
      if (auto found = profile.get(section, key)) value = *found;
    }
  }
  // A value is text: a NUL byte in the file ends it.
  size_t n = std::min<size_t>(std::min(value.size(), value.find('\0')), size - 1);
  // With size 4, the value hello gives n = 3: hel and the closing NUL. When the value holds no
  // NUL, find answers npos, the largest size_t, which leaves the minimum unchanged.
  std::memcpy(buffer, value.data(), n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file) {
  if (!section || !file || !*section) return FALSE;
  std::lock_guard<std::mutex> lock(g_lock);
  std::string path = zwin_profile_path(file);
  std::string text;
  if (read_file(path, &text) == Read::Failed) return FALSE;
  zwin::ProfileFile profile;
  profile.parse(text);
  if (!key)
    profile.remove_section(section);
  else if (!value)
    profile.remove_key(section, key);
  else
    profile.set(section, key, value);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return FALSE;
  out << profile.text();
  // Closing flushes what is buffered, so a failed write may show only now.
  out.close();
  return out ? TRUE : FALSE;
}

#include "common/resources/SettingsFile.h"

#include <cstdio>
#include <cstring>

#include "common/containers/HashString.h"
#include "common/memory/Mem.h"
#include "common/text/TextEncoding.h"
#include "common/text/WideString.h"

namespace zcore {
namespace {

// The longest line: the buffer holds its bytes and the LF.
constexpr uint32_t kMaxLineBytes = SettingsFile::kLineBufferBytes - 1;

// Reads one line into buffer (kLineBufferBytes bytes): its bytes up to and
// including the LF, but at most kMaxLineBytes bytes before it. Answers the
// bytes stored, 0 at the end of the file; a stored line that does not end
// with LF is too long or the file's last line without line end.
uint32_t read_line(std::FILE* file, char* buffer) {
  uint32_t n = 0;
  for (;;) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    if (n == kMaxLineBytes && c != '\n') break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  return n;
}

// The UTF-8 text as a new UTF-16 buffer from mem_alloc; null when it is
// malformed or memory is missing.
char16_t* widen_utf8(const char* text) {
  uint32_t bytes = 0;
  if (toWide(nullptr, text, kEncodingUtf8, &bytes) != kOk) return nullptr;
  char16_t* wide = nullptr;
  if (mem_alloc(bytes, &wide) != kOk) return nullptr;
  if (toWide(wide, text, kEncodingUtf8, &bytes) != kOk) mem_free(&wide);
  return wide;
}

char* copy_text(const char* text) {
  const size_t bytes = std::strlen(text) + 1;
  char* copy = nullptr;
  if (mem_alloc(bytes, &copy) == kOk) std::memcpy(copy, text, bytes);
  return copy;
}

}  // namespace

SettingsFile::SettingsFile(const char* path, bool own_keys) : m_own_keys(own_keys) {
  if (path) load(path);
}

SettingsFile::~SettingsFile() {
  for (char*& key : m_keys) mem_free(&key);
  m_keys.clear();
}

uint32_t SettingsFile::load(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) return kCannotOpen;
  char* line = nullptr;
  uint32_t result = kLoaded;
  if (mem_alloc(kLineBufferBytes, &line) != kOk) result = kNoLineBuffer;
  while (result == kLoaded) {
    uint32_t n = read_line(file, line);
    if (n == 0) break;
    // As C text the line ends at its first NUL byte.
    const uint32_t length = static_cast<uint32_t>(strnlen(line, n));
    if (length == 0) {
      result = kNulLine;
      break;
    }
    if (length < n || line[n - 1] != '\n') {
      result = kNoLineEnd;
      break;
    }
    --n;
    if (n > 0 && line[n - 1] == '\r') --n;
    line[n] = '\0';
    if (n < 2 || line[0] == '#') continue;
    const size_t equals = std::strcspn(line, "=");
    if (equals == 0 || equals == n) {
      result = kNoEquals;
      break;
    }
    char16_t* value = widen_utf8(line + equals + 1);
    if (!value) {
      result = kBadValue;
      break;
    }
    line[equals] = '\0';
    set(line, value);
    mem_free(&value);
  }
  mem_free(&line);
  std::fclose(file);
  return result;
}

GString* SettingsFile::find(const char* key) { return m_map.find(key); }

const char16_t* SettingsFile::get_string(const char* key, const char16_t* default_text) {
  const GString* value = find(key);
  return value ? value->c_str() : default_text;
}

uint32_t SettingsFile::get_unsigned(const char* key, uint32_t default_value) {
  const GString* value = find(key);
  uint32_t number = default_value;
  if (value) wide_scan_unsigned(value->c_str(), &number);
  return number;
}

int32_t SettingsFile::get_signed(const char* key, int32_t default_value) {
  const GString* value = find(key);
  int32_t number = default_value;
  if (value) wide_scan_signed(value->c_str(), &number);
  return number;
}

void SettingsFile::set(const char* key, const char16_t* value) {
  if (!value) {
    remove(key);
    return;
  }
  if (m_own_keys && !m_map.find(key)) {
    char* copy = copy_text(key);
    if (copy && m_keys.push_back(copy) != 0) mem_free(&copy);
  }
  *m_map[key] = value;
}

void SettingsFile::remove(const char* key) {
  for (uint32_t i = 0; i < m_keys.size(); ++i) {
    if (std::strcmp(m_keys[i], key) == 0) {
      mem_free(&m_keys[i]);
      m_keys.erase(i, i + 1);
      break;
    }
  }
  delete m_map.table().remove({hashString(key), 0});
}

}  // namespace zcore

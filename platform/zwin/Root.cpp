/*
 * Turns Windows-form paths into native paths below one root folder. zwin_map_path cuts the text
 * into components, resolves dots without touching the disk, then walks down from the root, asking
 * match_entry how each component is spelled there. The root is the host's folder if one is set,
 * else it is worked out from the environment on each call. g_lock guards only g_root; the disk is
 * read without it.
 */
#include "zwin/Root.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex g_lock;
std::string g_root;  // set by a host; empty: from the environment

std::string environment_root() {
  if (const char* root = std::getenv("ZGEO_ROOT"); root && *root) return root;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/zgeo/root";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/zgeo/root";
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return i == a.size() && b[i] == 0;
}

bool exists(const std::string& path) {
  // lstat does not follow links, so a dangling link still counts as an existing entry.
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder that component names: itself when it exists, else the
// first (in byte order) that matches ignoring ASCII case, else itself.
std::string match_entry(const std::string& folder, const std::string& component) {
  if (exists(folder + "/" + component)) return component;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return component;
  std::vector<std::string> matches;
  while (dirent* entry = readdir(dir))
    if (equal_ignoring_case(component, entry->d_name)) matches.emplace_back(entry->d_name);
  closedir(dir);
  if (matches.empty()) return component;
  // readdir promises no order, so taking the least name keeps the choice repeatable: for "FOO"
  // beside "Foo" and "foo" it is "Foo".
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

void zwin_set_root(const char* folder) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_root = folder ? folder : "";
  while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
}

std::string zwin_root() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_root.empty() ? environment_root() : g_root;
}

std::string zwin_map_path(const char* windows_path) {
  std::string text = windows_path ? windows_path : "";
  char drive = 'C';
  size_t start = 0;
  if (text.size() >= 2 && text[1] == ':' &&
      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    // Clearing bit 0x20 makes an ASCII letter upper case: 'c' (0x63) becomes 'C' (0x43).
    drive = static_cast<char>(text[0] & ~0x20);
    start = 2;
  }
  std::vector<std::string> components;
  std::string part;
  // Runs one step past the end so that the last component is stored too: "C:\a\..\b.txt" leaves
  // just "b.txt".
  for (size_t i = start; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\\' || text[i] == '/') {
      if (part == "..") {
        if (!components.empty()) components.pop_back();
      } else if (!part.empty() && part != ".") {
        components.push_back(part);
      }
      part.clear();
    } else {
      part += text[i];
    }
  }
  std::string path = zwin_root();
  path += '/';
  path += match_entry(path.substr(0, path.size() - 1), std::string(1, drive));
  bool present = exists(path);
  for (const std::string& component : components) {
    // Below a missing folder nothing can match, so the remaining names are added as given.
    std::string name = present ? match_entry(path, component) : component;
    path += '/' + name;
    present = present && exists(path);
  }
  return path;
}

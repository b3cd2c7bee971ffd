/*
 * Walks a directory one matching entry ahead of the caller. Opening already fetches the first
 * match, and each step hands out the stored entry before it looks for the next, so whether an
 * entry is left is known without reading further.
 */
#include "common/files/GDir.h"

#include <cstring>

#include "common/files/OsPath.h"

namespace zcore {
namespace {

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Wildcard match of name against pattern: '*' any run, '?' one unit.
bool matches(const char16_t* pattern, const char16_t* name) {
  const char16_t* star = nullptr;  // the last '*' seen, to backtrack to
  const char16_t* resume = nullptr;
  while (*name) {
    if (*pattern == u'*') {
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == u'?' || ascii_lower(*pattern) == ascii_lower(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      // Lets the last '*' swallow one more unit and retries from there. With "*.db" and "a.b.db",
      // the try at ".b" fails on 'b' against 'd', and the star grows until ".db" fits the end.
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == u'*') ++pattern;
  return *pattern == 0;
}

}  // namespace

GDir::~GDir() { close(); }

bool GDir::open(const GString& directory, const GString& pattern) {
  close();
  m_directory = directory;
  m_pattern = pattern.c_str();
  // An empty directory names the root, as directory + "/" + name does.
  std::string os_path;
  // If the path cannot be converted or opened, m_search stays null from close() and the listing is
  // empty.
  if (to_os_path(m_directory.c_str(), os_path)) m_search = opendir(os_path.empty() ? "/" : os_path.c_str());
  advance();
  return true;
}

bool GDir::next(GString& path) {
  if (!m_search || !m_has_entry) return false;
  std::u16string text = m_directory.c_str();
  text += u'/';
  append_os_name(m_entry.c_str(), text);
  path = text.c_str();
  advance();
  return true;
}

void GDir::close() {
  if (m_search) closedir(m_search);
  m_search = nullptr;
  m_has_entry = false;
  m_entry.clear();
}

void GDir::advance() {
  m_has_entry = false;
  if (!m_search) return;
  std::u16string name;
  while (const dirent* entry = readdir(m_search)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    name.clear();
    append_os_name(entry->d_name, name);
    if (matches(m_pattern.c_str(), name.c_str())) {
      // Copied, because the next readdir may overwrite the entry.
      m_entry = entry->d_name;
      m_has_entry = true;
      return;
    }
  }
}

}  // namespace zcore

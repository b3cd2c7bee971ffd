#pragma once
// Lists the entries of a directory whose names match a pattern ('*' any
// run of characters, '?' one character, everything else itself, ASCII
// letters in either case), in the order the platform delivers them. The
// entries "." and ".." are left out.
#include <dirent.h>

#include <string>

#include "common/text/GString.h"

namespace zcore {

class GDir {
 public:
  GDir() = default;
  ~GDir();  // closes the search
  GDir(const GDir&) = delete;
  GDir& operator=(const GDir&) = delete;

  // Closes any earlier search and starts one in directory. Answers true
  // also when nothing matches or the directory does not exist: the first
  // next() then answers false.
  bool open(const GString& directory, const GString& pattern);
  // Stores directory + "/" + the current entry's name in path and moves to
  // the next matching entry; false when there is no search or no entry left.
  bool next(GString& path);

  bool has_entry() const { return m_has_entry; }

 private:
  void close();
  void advance();  // to the next matching entry, or none

  DIR* m_search = nullptr;  // null when there is no search
  std::string m_entry;      // the current entry's name (UTF-8)
  bool m_has_entry = false;
  GString m_directory;
  std::u16string m_pattern;
};

}  // namespace zcore

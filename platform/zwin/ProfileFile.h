#pragma once
// The line parser behind the private-profile calls: a file is kept as its
// lines, each seen as a section header "[name]", an entry "key=value", or
// anything else (comments, blanks), which is kept untouched.
#include <optional>
#include <string>
#include <vector>

namespace zwin {

class ProfileFile {
 public:
  // Splits text into lines at "\n" (a "\r" before it is part of the ending).
  void parse(const std::string& text);
  std::string text() const;

  std::optional<std::string> get(const std::string& section, const std::string& key) const;
  void set(const std::string& section, const std::string& key, const std::string& value);
  void remove_key(const std::string& section, const std::string& key);
  void remove_section(const std::string& section);

 private:
  struct Line {
    std::string text;
    std::string section;  // the header's name, for header lines
    std::string key;      // the entry's name, for entry lines
    bool header = false;
  };
  // The header line of section and the end of its lines (npos: absent).
  size_t find_section(const std::string& section, size_t* end) const;
  size_t find_key(const std::string& section, const std::string& key) const;

  std::vector<Line> m_lines;
  std::string m_ending = "\n";
  bool m_final_ending = true;
};

}  // namespace zwin

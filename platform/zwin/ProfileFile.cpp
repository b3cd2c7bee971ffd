/*
 * Holds an INI file as a list of lines, each with its text and the section or key read from it.
 * parse builds the list, edits change, add or drop only the lines concerned, and text() joins them
 * again. Lookup takes the first section of a name and the first matching key in it; later
 * duplicates are kept but not consulted.
 */
#include "zwin/ProfileFile.h"

namespace zwin {
namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void ProfileFile::parse(const std::string& text) {
  m_lines.clear();
  // One ending serves the whole file: a single CRLF anywhere makes text() join all lines with
  // CRLF.
  m_ending = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  // Remembered here because the loop makes no extra line for a final newline: a lone line gives
  // one entry with or without it.
  m_final_ending = text.empty() || text.back() == '\n';
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Line line;
    line.text = text.substr(start, end - start);
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    std::string body = trim(line.text);
    if (!body.empty() && body[0] == '[') {
      size_t close = body.find(']');
      line.header = true;
      // For [ Map ] x, close is 6, and the 5 characters from 1 trim to Map. Without a closing
      // bracket the rest of the line is the name.
      line.section = trim(body.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!body.empty() && body[0] != ';' && body[0] != '#') {
      // The first = splits, so a value may hold more of them. A line without one keeps an empty
      // key, which lookups skip.
      size_t eq = body.find('=');
      if (eq != std::string::npos) line.key = trim(body.substr(0, eq));
    }
    m_lines.push_back(std::move(line));
    start = end + 1;
  }
}

std::string ProfileFile::text() const {
  std::string out;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    out += m_lines[i].text;
    if (i + 1 < m_lines.size() || m_final_ending) out += m_ending;
  }
  return out;
}

size_t ProfileFile::find_section(const std::string& section, size_t* end) const {
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (!m_lines[i].header || !same_name(m_lines[i].section, section)) continue;
    size_t j = i + 1;
    while (j < m_lines.size() && !m_lines[j].header) ++j;
    // One past the section's last line: the next header or the end of the list. It stays unset
    // when no section matches, so callers check the result first.
    if (end) *end = j;
    return i;
  }
  return std::string::npos;
}

size_t ProfileFile::find_key(const std::string& section, const std::string& key) const {
  size_t end;
  size_t head = find_section(section, &end);
  if (head == std::string::npos) return std::string::npos;
  for (size_t i = head + 1; i < end; ++i)
    if (!m_lines[i].key.empty() && same_name(m_lines[i].key, key)) return i;
  return std::string::npos;
}

std::optional<std::string> ProfileFile::get(const std::string& section, const std::string& key) const {
  size_t i = find_key(section, key);
  if (i == std::string::npos) return std::nullopt;
  const std::string& text = m_lines[i].text;
  // A line with a key has an = in its text, whether from parse or from set, so find succeeds.
  return trim(text.substr(text.find('=') + 1));
}

void ProfileFile::set(const std::string& section, const std::string& key, const std::string& value) {
  Line entry;
  entry.text = key + "=" + value;
  entry.key = key;
  if (size_t i = find_key(section, key); i != std::string::npos) {
    // The file's own spelling of the name stays.
    m_lines[i].text = m_lines[i].key + "=" + value;
    return;
  }
  size_t end;
  size_t head = find_section(section, &end);
  if (head == std::string::npos) {
    Line header;
    header.text = "[" + section + "]";
    header.section = section;
    header.header = true;
    m_lines.push_back(header);
    m_lines.push_back(entry);
    m_final_ending = true;
    return;
  }
  // After the section's last entry, so that blank lines and comments that
  // close the section stay after it.
  size_t at = head + 1;
  // With the header at 4, a key at 5, a blank line at 6 and end = 7, at becomes 6 and the entry
  // goes in before the blank. A section without keys gets it right below the header.
  for (size_t i = head + 1; i < end; ++i)
    if (!m_lines[i].key.empty()) at = i + 1;
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
  // True when the entry became the last line; it then gets a line ending even if the file had none
  // there.
  if (at == m_lines.size() - 1) m_final_ending = true;
}

void ProfileFile::remove_key(const std::string& section, const std::string& key) {
  if (size_t i = find_key(section, key); i != std::string::npos)
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
}

// Drops the header and all lines up to the next one, comments and blank lines among them.
void ProfileFile::remove_section(const std::string& section) {
  size_t end;
  size_t head = find_section(section, &end);
  if (head != std::string::npos)
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(head), m_lines.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace zwin

#pragma once
// Walks SVG path data and point lists. Each step yields a command (the last
// command letter seen, kept until another comes) and a number.
#include <cstdint>

namespace zcore {

class svg_path_tokenizer {
 public:
  svg_path_tokenizer();

  void set_path_str(const char* text);
  // One step. Separators are skipped; a character that is neither a
  // command, a numeric character nor a separator ends the walk (false). A
  // command letter becomes the last command; when the text ends behind it
  // the step yields the command alone (number 0). A number is a run of "+"
  // and "-", then a run of ".Ee0123456789", at most 255 characters in all.
  bool next();
  // The number of the next step when that step's command is `command`,
  // else (or at the end) 0.
  double next(char command);

  char last_command() const { return m_last_command; }
  double last_number() const { return m_last_number; }

 private:
  static bool in(const uint8_t* set, char c) {
    const auto u = static_cast<unsigned char>(c);
    return (set[u >> 3] >> (u & 7)) & 1;
  }
  static void fill(uint8_t* set, const char* chars);

  uint8_t m_commands[32];
  uint8_t m_numeric[32];
  uint8_t m_separators[32];
  const char* m_path = nullptr;
  double m_last_number = 0.0;
  char m_last_command = 0;
};

}  // namespace zcore

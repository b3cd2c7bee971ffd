/*
 * Splits path text into pairs of command and number, using three 256-bit character sets built in
 * the constructor. set_path_str keeps only the pointer, so the text must outlive the walk; each
 * next() advances it and leaves the pair in the last command and last number.
 */
#include "render/svg/svg_path_tokenizer.h"

#include <cstring>

#include "render/svg/SvgNumber.h"

namespace zcore {

svg_path_tokenizer::svg_path_tokenizer() {
  fill(m_commands, "+-MmZzLlHhVvCcSsQqTtAaFfPp");
  fill(m_numeric, ".Ee0123456789");
  fill(m_separators, " ,\t\n\r");
}

void svg_path_tokenizer::fill(uint8_t* set, const char* chars) {
  std::memset(set, 0, 32);
  for (; *chars; ++chars) {
    const auto u = static_cast<unsigned char>(*chars);
    // One bit per character: 'M' is 77, so byte 9, bit 5.
    set[u >> 3] = static_cast<uint8_t>(set[u >> 3] | 1u << (u & 7));
  }
}

void svg_path_tokenizer::set_path_str(const char* text) {
  m_path = text;
  m_last_command = 0;
  m_last_number = 0.0;
}

bool svg_path_tokenizer::next() {
  if (!m_path) return false;
  while (*m_path && in(m_separators, *m_path)) ++m_path;
  if (*m_path == 0) return false;
  const char c = *m_path;
  if (!in(m_commands, c) && !in(m_numeric, c)) return false;
  // Signs are in the command set but start a number, so they fall through to the number code and
  // keep the previous command.
  if (in(m_commands, c) && c != '+' && c != '-') {
    m_last_command = c;
    ++m_path;
    while (*m_path && in(m_separators, *m_path)) ++m_path;
    if (*m_path == 0) {
      m_last_number = 0.0;
      return true;
    }
  }
  char buf[256];
  // A sign after digits ends the number, so "10-5" gives 10 and then, on the next step, -5.
  uint32_t n = 0;
  while (n < 255 && (*m_path == '+' || *m_path == '-')) buf[n++] = *m_path++;
  while (n < 255 && *m_path && in(m_numeric, *m_path)) buf[n++] = *m_path++;
  buf[n] = 0;
  m_last_number = svg_number(buf);
  return true;
}

double svg_path_tokenizer::next(char command) {
  if (!next()) return 0.0;
  return m_last_command == command ? m_last_number : 0.0;
}

}  // namespace zcore

#include "render/svg/SvgNumber.h"

#include <charconv>
#include <system_error>

namespace zcore {

const char* svg_skip_space(const char* text) {
  while (svg_is_space(*text)) ++text;
  return text;
}

double svg_number(const char* text, const char** end) {
  if (end) *end = text;
  const char* p = svg_skip_space(text);
  // from_chars takes no '+'; one leading '+' is a sign here, "+-" is not.
  const char* first = p;
  if (*first == '+') {
    ++first;
    if (*first == '-' || *first == '+') return 0.0;
  }
  // The conversion sees only the run of number characters, so a long text
  // is never scanned twice.
  const char* last = first;
  while (svg_is_number_char(*last)) ++last;
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    if (end) *end = r.ptr;
    return 0.0;
  }
  if (r.ec != std::errc()) return 0.0;
  if (end) *end = r.ptr;
  return value;
}

}  // namespace zcore

/*
 * Walks the template once with a three-state scan and collects the output in a local string. The
 * first bracket group found to hold a Q ends the scan: what follows it is copied and out is set,
 * so reaching the end of the loop means failure.
 */
#include "traffic/text/TMCSubstitute.h"

namespace zcore {
namespace {

constexpr char16_t kOpen = u'(';
constexpr char16_t kClose = u')';
constexpr char16_t kSlot = u'Q';
constexpr char16_t kBlank = u' ';

void append_units(GString& to, const char16_t* from, uint32_t count) {
  if (count) to.append(GString(from, count));
}

}  // namespace

int32_t tmc_substitute(const GString& text_template, const GString& insert, GString& out) {
  const uint32_t length = text_template.length();
  if (length == 0) return -1;
  const char16_t* t = text_template.c_str();
  const bool no_insert = insert.length() == 0 || insert.c_str()[0] == kBlank;

  GString result;
  int state = 0;  // 0 outside a group, 1 inside before Q, 2 behind Q
  uint32_t start = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const char16_t c = t[i];
    if (state == 0 && c == kOpen) {
      // Each group restarts the output from the template's beginning, which is how an earlier
      // group without Q stays in the text.
      result.clear();
      if (!no_insert) {
        append_units(result, t, i);
        start = i + 1;
      } else if (i > 0) {
        // The test for i > 0 keeps the unsigned i - 1 from wrapping when the group opens the
        // template.
        append_units(result, t, i - 1);  // drops the character before the bracket
      }
      state = 1;
    } else if (state == 1 && c == kSlot) {
      if (!no_insert) {
        append_units(result, t + start, i - start);
        result.append(insert);
        start = i + 1;
      }
      state = 2;
    } else if (state == 1 && c == kClose) {
      // A group without Q stays: the next group copies from the start.
      result.clear();
      start = 0;
      state = 0;
    } else if (state == 2 && c == kClose) {
      if (!no_insert) append_units(result, t + start, i - start);
      uint32_t rest = i + 1;
      const uint32_t n = result.length();
      // Avoids a double or leading blank: with an empty insert "(Q km) ahead" gives "ahead", while
      // "jam (Q km) ahead" keeps the blank and gives "jam ahead".
      if (rest < length && t[rest] == kBlank && (n == 0 || result.c_str()[n - 1] == kBlank)) ++rest;
      append_units(result, t + rest, length - rest);
      out = result;
      return 0;
    }
  }
  return -1;
}

}  // namespace zcore

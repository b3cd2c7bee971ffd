/*
 * Small scanning and copying helpers that walk a text up to its terminator. Those that fill a
 * GString empty it first, so an early return leaves an empty value and not the previous one.
 */
#include "search/text/WideTextHelpers.h"

#include <cstring>

#include "common/text/WideString.h"

namespace zcore {

namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

char16_t* wstrcpy(char16_t* destination, const char16_t* source) {
  // The added unit copies the terminator. destination must have room for it and, as memcpy
  // requires, must not overlap source.
  std::memcpy(destination, source, (wide_length(source) + 1) * sizeof(char16_t));
  return destination;
}

const char16_t* wstrchr(const char16_t* text, char16_t c) {
  for (const char16_t* p = text;; ++p) {
    // Testing for c before testing for the end is what lets a search for 0 find the terminator.
    if (*p == c) return p;
    if (*p == 0) return nullptr;
  }
}

const char16_t* wstrpbrk(const char16_t* text, const char16_t* set) {
  if (!text || !set || !set[0]) return nullptr;
  for (const char16_t* p = text; *p; ++p)
    if (wide_find(set, *p) >= 0) return p;
  return nullptr;
}

void squeeze_blanks(const char16_t* text, GString& out) {
  out.set_empty();
  if (!text) return;
  const uint32_t length = wide_length(text);
  GVector<char16_t> kept;
  // Room for the whole text is reserved up front, so the pushes below need no check of their own.
  if (kept.reserve(length + 1) != 0) return;
  for (const char16_t* p = text; *p; ++p)
    if (!is_blank(*p) && *p != u'-') kept.push_back(*p);
  if (!kept.empty()) out = GString(kept.data(), kept.size());
}

void trim_blanks(const char16_t* text, GString& out) {
  out.set_empty();
  if (!text) return;
  const char16_t* begin = text;
  while (is_blank(*begin)) ++begin;
  const char16_t* end = begin + wide_length(begin);
  while (end > begin && is_blank(end[-1])) --end;
  if (end > begin) out = GString(begin, static_cast<uint32_t>(end - begin));
}

uint32_t split_text(const char16_t* text, const char16_t* set, GVector<GString>& out) {
  if (!text) return 0;
  if (!set) set = u"";
  const char16_t* start = text;
  for (const char16_t* p = text;; ++p) {
    const bool end = *p == 0;
    if (!end && wide_find(set, *p) < 0) continue;
    // The end closes a piece just as a separator does: ",a,,b" cut at "," gives "a" and "b". On
    // failure the pieces already appended stay in out.
    if (p > start && out.push_back(GString(start, static_cast<uint32_t>(p - start))) != 0) return kGrowthFailed;
    if (end) return 0;
    start = p + 1;
  }
}

uint32_t split_text(const GString& text, const char16_t* set, GVector<GString>& out) {
  return split_text(text.data(), set, out);
}

}  // namespace zcore

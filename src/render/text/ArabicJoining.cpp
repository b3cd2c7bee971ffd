/*
 * Finds how Arabic characters join and which are marks, from tables expanded at compile time out
 * of short range lists. joining_forms passes once over the text, pairs each character with its
 * nearest non-transparent neighbours and lets form_of choose the form. shaping_clusters relies on
 * the categories instead and attaches marks to the character before them. Both write one entry per
 * input character, so the caller's array must hold length entries.
 */
#include "render/text/ArabicJoining.h"

#include <array>
#include <cstddef>

namespace zcore {
namespace {

// A run of characters (or low bytes) with one table value.
struct Span {
  // Both ends are inclusive.
  char16_t first, last;
  uint8_t value;
};

// Expands spans into a table indexed by character minus base; characters outside the spans get
// `other`, and a later span overrides an earlier one. A span must end below 0xFFFF, or the
// char16_t counter would wrap and the loop never finish.
template <size_t N, size_t M>
constexpr std::array<uint8_t, N> make_table(const Span (&spans)[M], char16_t base, uint8_t other) {
  std::array<uint8_t, N> t{};
  t.fill(other);
  for (const Span& s : spans)
    for (char16_t c = s.first; c <= s.last; ++c) t[c - base] = s.value;
  return t;
}

template <size_t M>
constexpr size_t span_total(const Span (&spans)[M]) {
  size_t n = 0;
  for (const Span& s : spans) n += s.last - s.first + 1;
  return n;
}

// The joining tables of U+0620-U+06FF and U+0750-U+077F; together the
// spans cover both blocks once.
constexpr Span kJoiningSpans[] = {
    {0x0620, 0x0621, kJoinsNone},        {0x0622, 0x0625, kJoinsRight},       {0x0626, 0x0626, kJoinsDual},
    {0x0627, 0x0627, kJoinsRight},       {0x0628, 0x0628, kJoinsDual},        {0x0629, 0x0629, kJoinsRight},
    {0x062A, 0x062E, kJoinsDual},        {0x062F, 0x0632, kJoinsRight},       {0x0633, 0x063A, kJoinsDual},
    {0x063B, 0x063F, kJoinsNone},        {0x0640, 0x0640, kJoinCausing},      {0x0641, 0x0647, kJoinsDual},
    {0x0648, 0x0648, kJoinsRight},       {0x0649, 0x064A, kJoinsDual},        {0x064B, 0x065E, kJoinTransparent},
    {0x065F, 0x066D, kJoinsNone},        {0x066E, 0x066F, kJoinsDual},        {0x0670, 0x0670, kJoinTransparent},
    {0x0671, 0x0673, kJoinsRight},       {0x0674, 0x0674, kJoinsNone},        {0x0675, 0x0677, kJoinsRight},
    {0x0678, 0x0687, kJoinsDual},        {0x0688, 0x0699, kJoinsRight},       {0x069A, 0x06BF, kJoinsDual},
    {0x06C0, 0x06C0, kJoinsRight},       {0x06C1, 0x06C1, kJoinsDual},        {0x06C2, 0x06CB, kJoinsRight},
    {0x06CC, 0x06CC, kJoinsDual},        {0x06CD, 0x06CD, kJoinsRight},       {0x06CE, 0x06CE, kJoinsDual},
    {0x06CF, 0x06CF, kJoinsRight},       {0x06D0, 0x06D1, kJoinsDual},        {0x06D2, 0x06D3, kJoinsRight},
    {0x06D4, 0x06D4, kJoinsNone},        {0x06D5, 0x06D5, kJoinsRight},       {0x06D6, 0x06D6, kJoinsNone},
    {0x06D7, 0x06E4, kJoinTransparent},  {0x06E5, 0x06E6, kJoinsNone},        {0x06E7, 0x06E8, kJoinTransparent},
    {0x06E9, 0x06E9, kJoinsNone},        {0x06EA, 0x06ED, kJoinTransparent},  {0x06EE, 0x06EF, kJoinsRight},
    {0x06F0, 0x06F9, kJoinsNone},        {0x06FA, 0x06FC, kJoinsDual},        {0x06FD, 0x06FE, kJoinsNone},
    {0x06FF, 0x06FF, kJoinsDual},        {0x0750, 0x0758, kJoinsDual},        {0x0759, 0x075B, kJoinsRight},
    {0x075C, 0x076A, kJoinsDual},        {0x076B, 0x076C, kJoinsRight},       {0x076D, 0x076D, kJoinsDual},
    {0x076E, 0x077F, kJoinsNone},
};

constexpr char16_t kJoiningFirst = 0x0620, kJoiningEnd = 0x0780;  // U+0700-U+074F: no joining
// Compares totals, 224 + 48 = 272 characters, so lengthening one span without shortening its
// neighbour stops the build.
static_assert(span_total(kJoiningSpans) == (0x06FF - 0x0620 + 1) + (0x077F - 0x0750 + 1),
              "the joining spans cover both blocks once");
constexpr std::array<uint8_t, kJoiningEnd - kJoiningFirst> kJoining =
    make_table<kJoiningEnd - kJoiningFirst>(kJoiningSpans, kJoiningFirst, kJoinsNone);

// General categories of U+0600-U+06FF by the low byte: the unassigned
// ones and the marks (non-spacing, spacing, enclosing); all else is other.
constexpr Span kCategorySpans[] = {
    {0x04, 0x0A, kCategoryUnassigned}, {0x16, 0x1A, kCategoryUnassigned}, {0x1C, 0x1D, kCategoryUnassigned},
    {0x20, 0x20, kCategoryUnassigned}, {0x3B, 0x3F, kCategoryUnassigned}, {0x5F, 0x5F, kCategoryUnassigned},
    {0x10, 0x15, kCategoryMark},       {0x4B, 0x5E, kCategoryMark},       {0x70, 0x70, kCategoryMark},
    {0xD6, 0xDC, kCategoryMark},       {0xDE, 0xE4, kCategoryMark},       {0xE7, 0xE8, kCategoryMark},
    {0xEA, 0xED, kCategoryMark},
};

constexpr std::array<uint8_t, 256> kCategories = make_table<256>(kCategorySpans, 0, kCategoryOther);

// Whether a character connects to the one after it in text order; joins_backward asks the same
// about the one before. Join-causing characters do both.
bool joins_forward(uint32_t c) { return c == kJoinsLeft || c == kJoinsDual || c == kJoinCausing; }
bool joins_backward(uint32_t c) { return c == kJoinsRight || c == kJoinsDual || c == kJoinCausing; }

// Three U+0628 in a row, all dual-joining, come out initial, medial and final. U+0627 joins only
// backward, so it is final after U+0628, and a U+0628 following it starts afresh.
LetterForm form_of(uint32_t prev, uint32_t cur, uint32_t next) {
  const bool prev_joins = joins_forward(prev), next_joins = joins_backward(next);
  if (cur == kJoinTransparent) return kFormIsolated;
  if (prev_joins && cur == kJoinsRight) return kFormFinal;
  if (cur == kJoinsLeft && next_joins) return kFormInitial;
  if (prev_joins && cur == kJoinsDual && next_joins) return kFormMedial;
  if (prev_joins && cur == kJoinsDual) return kFormFinal;
  // Past this test the character is dual-joining with nothing joined before it, so the next one
  // alone decides between isolated and initial.
  if (prev_joins || cur != kJoinsDual) return kFormIsolated;
  if (!next_joins) return kFormIsolated;
  return kFormInitial;
}

}  // namespace

JoiningClass joining_class(char16_t c) {
  if (c >= kJoiningFirst && c < kJoiningEnd) return static_cast<JoiningClass>(kJoining[c - kJoiningFirst]);
  // The zero width joiner lies outside the table; it makes a neighbouring letter take a joined
  // form without a real letter beside it.
  if (c == 0x200D) return kJoinCausing;
  return kJoinsNone;
}

void joining_forms(const char16_t* text, uint32_t length, uint32_t* forms) {
  // The start of the text acts as a non-joining neighbour, as does its end below.
  uint32_t prev = kJoinsNone;
  uint32_t next_at = 0;  // the nearest non-transparent character after i; only moves forward
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t cur = joining_class(text[i]);
    // While next_at is still ahead of i, everything between them is transparent, so it remains the
    // right neighbour. Rescanning only on catching up keeps long runs of marks linear.
    if (next_at <= i) {
      next_at = i + 1;
      while (next_at < length && joining_class(text[next_at]) == kJoinTransparent) ++next_at;
    }
    const uint32_t next = next_at < length ? joining_class(text[next_at]) : kJoinsNone;
    forms[i] = form_of(prev, cur, next);
    // Transparent characters leave prev alone, so letters join across them: U+0628 U+064E U+0628
    // gives initial, isolated, final.
    if (cur != kJoinTransparent) prev = cur;
  }
}

// Distinguishes categories only within U+0600-U+06FF and the private use area; characters
// elsewhere count as other, whatever their Unicode category.
CharCategory char_category(char16_t c) {
  if (c >= 0x0600 && c <= 0x06FF) return static_cast<CharCategory>(kCategories[c & 0xFF]);
  if (c >= 0xE000 && c <= 0xF8FF) return kCategoryPrivateUse;
  return kCategoryOther;
}

void shaping_clusters(const char16_t* text, uint32_t length, uint32_t* clusters) {
  // Marks at the very start have no base before them and fall into cluster 0.
  uint32_t base = 0;
  for (uint32_t i = 0; i < length; ++i) {
    // A mark keeps the index of the last non-mark, so U+0628 U+064E U+0628 gives clusters 0, 0, 2.
    if (char_category(text[i]) != kCategoryMark) base = i;
    clusters[i] = base;
  }
}

}  // namespace zcore

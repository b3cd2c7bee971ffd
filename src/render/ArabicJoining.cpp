/*
 * Picks the contextual letter form of each UTF-16 unit and groups marks with their base, using
 * tables built at compile time. joining_forms classifies the units with joining_class, remembers
 * the last non-transparent class before the current unit, looks ahead to the next one and lets
 * form_of decide. shaping_clusters runs independently of that and relies on char_category. Both
 * write one entry per input unit, so the caller's array must hold length entries.
 */
#include "render/ArabicJoining.h"

#include <array>
#include <cstddef>

namespace zcore {
namespace {

// Both ends are inclusive, so a single character has first equal to last.
struct Range {
  char16_t first, last;
  JoiningClass joining;
};

// The joining tables of U+0620-U+06FF and U+0750-U+077F; together the
// ranges cover both blocks once.
constexpr Range kJoiningRanges[] = {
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

constexpr char16_t kArabicFirst = 0x0620, kArabicLast = 0x06FF;
constexpr char16_t kSupplementFirst = 0x0750, kSupplementLast = 0x077F;
// Inclusive bounds need the + 1: 0x06FF - 0x0620 + 1 is 224, and the supplement has 48, together
// 272.
constexpr size_t kArabicCount = kArabicLast - kArabicFirst + 1;
constexpr size_t kSupplementCount = kSupplementLast - kSupplementFirst + 1;

// assigned counts writes to the two arrays, which lets the static_assert compare the ranges with
// the 272 slots.
struct JoiningTables {
  std::array<uint8_t, kArabicCount> arabic{};
  std::array<uint8_t, kSupplementCount> supplement{};
  size_t assigned = 0;
};

// Runs at compile time, so a range that reaches between or beyond the two blocks indexes outside
// an array and stops the build.
constexpr JoiningTables make_joining_tables() {
  JoiningTables t;
  for (const Range& r : kJoiningRanges) {
    for (char16_t c = r.first; c <= r.last; ++c) {
      if (c <= kArabicLast) t.arabic[c - kArabicFirst] = r.joining;
      else t.supplement[c - kSupplementFirst] = r.joining;
      ++t.assigned;
    }
  }
  return t;
}

constexpr JoiningTables kJoining = make_joining_tables();
static_assert(kJoining.assigned == kArabicCount + kSupplementCount, "the joining ranges cover both blocks once");

// General categories of U+0600-U+06FF by the low byte.
constexpr std::array<uint8_t, 256> make_categories() {
  // Low bytes that no call below names keep the value 0.
  std::array<uint8_t, 256> t{};
  auto set = [&t](int first, int last, CharCategory c) {
    for (int i = first; i <= last; ++i) t[static_cast<size_t>(i)] = c;
  };
  set(0x04, 0x0A, kCategoryUnassigned);
  set(0x16, 0x1A, kCategoryUnassigned);
  set(0x1C, 0x1D, kCategoryUnassigned);
  set(0x20, 0x20, kCategoryUnassigned);
  set(0x3B, 0x3F, kCategoryUnassigned);
  set(0x5F, 0x5F, kCategoryUnassigned);
  set(0x10, 0x15, kCategoryMark);
  set(0x4B, 0x5E, kCategoryMark);
  set(0x70, 0x70, kCategoryMark);
  set(0xD6, 0xDC, kCategoryMark);
  set(0xDE, 0xE4, kCategoryMark);
  set(0xE7, 0xE8, kCategoryMark);
  set(0xEA, 0xED, kCategoryMark);
  return t;
}

constexpr std::array<uint8_t, 256> kCategories = make_categories();

// Tells whether a preceding character of class c connects to the one after it. In right-to-left
// text the following letter stands on the left, hence kJoinsLeft.
bool joins_forward(uint32_t c) { return c == kJoinsLeft || c == kJoinsDual || c == kJoinCausing; }
bool joins_backward(uint32_t c) { return c == kJoinsRight || c == kJoinsDual || c == kJoinCausing; }

// Takes joining classes, not characters. Three dual-joining letters in a row come out as initial,
// medial and final; a lone one is isolated. The medial test must precede the final one, because
// the final test does not look at next.
LetterForm form_of(uint32_t prev, uint32_t cur, uint32_t next) {
  const bool prev_joins = joins_forward(prev), next_joins = joins_backward(next);
  if (cur == kJoinTransparent) return kFormIsolated;
  if (prev_joins && cur == kJoinsRight) return kFormFinal;
  if (cur == kJoinsLeft && next_joins) return kFormInitial;
  if (prev_joins && cur == kJoinsDual && next_joins) return kFormMedial;
  if (prev_joins && cur == kJoinsDual) return kFormFinal;
  // Non-joining and join-causing characters end here, as do right-joining ones with no joining
  // neighbour before them. Past this line only a dual-joining letter without a joining predecessor
  // is left.
  if (prev_joins || cur != kJoinsDual) return kFormIsolated;
  if (!next_joins) return kFormIsolated;
  return kFormInitial;
}

}  // namespace

JoiningClass joining_class(char16_t c) {
  if (c >= kArabicFirst && c <= kArabicLast) return static_cast<JoiningClass>(kJoining.arabic[c - kArabicFirst]);
  if (c >= kSupplementFirst && c <= kSupplementLast)
    return static_cast<JoiningClass>(kJoining.supplement[c - kSupplementFirst]);
  // U+200D is the zero width joiner: a dual-joining letter in front of it takes its initial form
  // even at the end of a word.
  if (c == 0x200D) return kJoinCausing;
  return kJoinsNone;
}

void joining_forms(const char16_t* text, uint32_t length, uint32_t* forms) {
  uint32_t prev = kJoinsNone;
  uint32_t next_at = 0;  // the nearest non-transparent character after i; only moves forward
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t cur = joining_class(text[i]);
    // The look-ahead is reused until i catches up with it, so a long run of marks is scanned once
    // and the work stays linear. For letter, mark, letter, next_at is 2 for the first two units
    // and 3, the length, for the last.
    if (next_at <= i) {
      next_at = i + 1;
      while (next_at < length && joining_class(text[next_at]) == kJoinTransparent) ++next_at;
    }
    const uint32_t next = next_at < length ? joining_class(text[next_at]) : kJoinsNone;
    forms[i] = form_of(prev, cur, next);
    // Skipping transparent marks lets letters join across them: dual, mark, dual gives initial,
    // isolated, final.
    if (cur != kJoinTransparent) prev = cur;
  }
}

CharCategory char_category(char16_t c) {
  // The block starts at 0x0600, so the low byte alone is the table index.
  if (c >= 0x0600 && c <= 0x06FF) return static_cast<CharCategory>(kCategories[c & 0xFF]);
  if (c >= 0xE000 && c <= 0xF8FF) return kCategoryPrivateUse;
  return kCategoryOther;
}

void shaping_clusters(const char16_t* text, uint32_t length, uint32_t* clusters) {
  // Marks take the index of the nearest earlier non-mark: letter, mark, mark, letter gives 0, 0,
  // 0, 3. Marks that open the text get 0.
  uint32_t base = 0;
  for (uint32_t i = 0; i < length; ++i) {
    if (char_category(text[i]) != kCategoryMark) base = i;
    clusters[i] = base;
  }
}

}  // namespace zcore

// The joining analysis: joining classes, letter forms, categories and the
// clusters that keep marks with their base letter.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "render/text/ArabicJoining.h"

using namespace zcore;

namespace {

std::string hex(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

TEST(ArabicJoining, ClassesComeFromTheTablesOfBothBlocks) {
  const std::pair<char16_t, JoiningClass> cases[] = {
      {0x061F, kJoinsNone},        {0x0620, kJoinsNone},   {0x0621, kJoinsNone},   {0x0622, kJoinsRight},
      {0x0626, kJoinsDual},        {0x0627, kJoinsRight},  {0x0628, kJoinsDual},   {0x0629, kJoinsRight},
      {0x063B, kJoinsNone},        {0x0640, kJoinCausing}, {0x0644, kJoinsDual},   {0x0648, kJoinsRight},
      {0x064B, kJoinTransparent},  {0x065E, kJoinTransparent}, {0x065F, kJoinsNone}, {0x066E, kJoinsDual},
      {0x0670, kJoinTransparent},  {0x0674, kJoinsNone},   {0x06C1, kJoinsDual},   {0x06C2, kJoinsRight},
      {0x06D5, kJoinsRight},       {0x06D6, kJoinsNone},   {0x06D7, kJoinTransparent}, {0x06E5, kJoinsNone},
      {0x06EE, kJoinsRight},       {0x06F0, kJoinsNone},   {0x06FF, kJoinsDual},   {0x0700, kJoinsNone},
      {0x0750, kJoinsDual},        {0x0759, kJoinsRight},  {0x076D, kJoinsDual},   {0x076E, kJoinsNone},
      {0x077F, kJoinsNone},        {0x0780, kJoinsNone},   {0x200C, kJoinsNone},   {0x200D, kJoinCausing},
      {u'a', kJoinsNone},          {0xFE8F, kJoinsNone},
  };
  for (const auto& [c, expected] : cases) EXPECT_EQ(joining_class(c), expected) << std::hex << unsigned(c);
}

TEST(ArabicJoining, FormsComeFromTheNeighbours) {
  constexpr uint32_t I = kFormIsolated, F = kFormFinal, N = kFormInitial, M = kFormMedial;
  const std::pair<std::u16string, std::vector<uint32_t>> cases[] = {
      {u"\u0628", {I}},                                 // beh alone
      {u"\u0628\u0627", {N, F}},                        // beh alef
      {u"\u0628\u064E\u0628", {N, I, F}},               // the fatha is transparent
      {u"\u0627\u0644\u0627", {I, N, F}},               // alef cannot join forward
      {u"\u0628\u0628\u0628", {N, M, F}},
      {u"\u0644\u0627", {N, F}},                        // lam alef
      {u"\u0628\u0631\u0628", {N, F, I}},               // reh joins backward only
      {u"\u0640\u0628", {I, F}},                        // tatweel causes joining
      {u"\u0628\u0640", {N, I}},
      {u"\u0628\u200D", {N, I}},                        // so does ZWJ
      {u"\u0628a\u0628", {I, I, I}},                    // a Latin letter breaks the join
      {u"\u0628\u0621\u0628", {I, I, I}},               // hamza does not join
      {u"\u0628\u0610\u0628", {I, I, I}},               // U+0610 is no joining mark here
      {u"\u064E\u0628", {I, I}},                        // leading and trailing marks
      {u"\u0628\u064E\u0651", {I, I, I}},
      {u"\u0750\u0759\u0750", {N, F, I}},               // the supplement block
      {u"", {}},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<uint32_t> forms(text.size(), 99);
    joining_forms(text.data(), static_cast<uint32_t>(text.size()), forms.data());
    EXPECT_EQ(forms, expected) << hex(text);
  }
}

TEST(ArabicJoining, CategoriesOfTheArabicBlock) {
  const std::pair<char16_t, CharCategory> cases[] = {
      {0x0600, kCategoryOther}, {0x0604, kCategoryUnassigned}, {0x060A, kCategoryUnassigned},
      {0x0610, kCategoryMark},  {0x0615, kCategoryMark},       {0x0616, kCategoryUnassigned},
      {0x0620, kCategoryUnassigned}, {0x0628, kCategoryOther}, {0x064B, kCategoryMark},
      {0x065E, kCategoryMark},  {0x065F, kCategoryUnassigned}, {0x0670, kCategoryMark},
      {0x06D6, kCategoryMark},  {0x06DD, kCategoryOther},      {0x06DE, kCategoryMark},
      {0x06E9, kCategoryOther}, {0x06ED, kCategoryMark},       {0xE000, kCategoryPrivateUse},
      {0xF8FF, kCategoryPrivateUse},
      // Outside the block the table does not apply: U+004B is a letter, not
      // the mark its low byte would make it.
      {0x004B, kCategoryOther}, {0x0304, kCategoryOther},      {0x0750, kCategoryOther},
  };
  for (const auto& [c, expected] : cases) EXPECT_EQ(char_category(c), expected) << std::hex << unsigned(c);
}

TEST(ArabicJoining, MarksShareTheClusterOfTheirBase) {
  const std::pair<std::u16string, std::vector<uint32_t>> cases[] = {
      {u"\u0628\u064E\u0628", {0, 0, 2}},
      {u"\u064E\u0628", {0, 1}},
      {u"\u0628\u064E\u0651\u0627", {0, 0, 0, 3}},
      {u"\u0628K", {0, 1}},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<uint32_t> clusters(text.size(), 99);
    shaping_clusters(text.data(), static_cast<uint32_t>(text.size()), clusters.data());
    EXPECT_EQ(clusters, expected) << hex(text);
  }
}

}  // namespace

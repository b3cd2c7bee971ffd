/*
 * Checks tmc_substitute against a fixture table and against strings without a value, comparing the
 * return code as well as the output.
 */
#include "traffic/text/TMCSubstitute.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/TmcSubstituteCases.h"

namespace {

using zcore::GString;

TEST(TMCSubstituteTest, Table) {
  for (const zgeo_fixtures::TmcSubstituteCase& c : zgeo_fixtures::kTmcSubstituteCases) {
    SCOPED_TRACE(testing::Message() << std::u16string(c.text_template).size() << " units, insert "
                                    << std::u16string(c.insert).size());
    // Preset, so that a failing case can prove the call left its output alone.
    GString out(u"untouched");
    ASSERT_EQ(zcore::tmc_substitute(GString(c.text_template), GString(c.insert), out), c.result);
    if (c.result == 0) {
      EXPECT_EQ(std::u16string(out.c_str()), std::u16string(c.out));
    } else {
      EXPECT_EQ(std::u16string(out.c_str()), u"untouched");
    }
  }
}

TEST(TMCSubstituteTest, InsertWithoutValueCountsAsEmpty) {
  GString out;
  // The space after the placeholder goes too: the result has no leading blank.
  ASSERT_EQ(zcore::tmc_substitute(GString(u"(Q) accidents"), GString(), out), 0);
  EXPECT_EQ(std::u16string(out.c_str()), u"accidents");
  EXPECT_EQ(zcore::tmc_substitute(GString(), GString(u"3"), out), -1);
}

}  // namespace

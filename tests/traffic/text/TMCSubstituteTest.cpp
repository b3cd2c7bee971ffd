#include "traffic/text/TMCSubstitute.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zcore::GString;

struct SubstituteCase {
  const char16_t* text_template;
  const char16_t* insert;
  int32_t result;
  const char16_t* out;  // for result 0
};

const SubstituteCase kCases[] = {
    // The two model templates.
    {u"stationary traffic (for Q km)", u"12", 0, u"stationary traffic for 12 km"},
    {u"stationary traffic (for Q km)", u"", 0, u"stationary traffic"},
    {u"(Q) accidents", u"3", 0, u"3 accidents"},
    {u"(Q) accidents", u"", 0, u"accidents"},
    // An insert that begins with a blank counts as empty.
    {u"stationary traffic (for Q km)", u" 12", 0, u"stationary traffic"},
    // No group, a group without Q, Q outside a group.
    {u"roadworks", u"5", -1, nullptr},
    {u"roadworks (long)", u"5", -1, nullptr},
    {u"Q lanes (closed)", u"2", -1, nullptr},
    // A group without Q stays when a later group has the Q.
    {u"lane (left) closed (Q m)", u"200", 0, u"lane (left) closed 200 m"},
    {u"lane (left) closed (Q m)", u"", 0, u"lane (left) closed"},
    // Only the first group with Q is filled; the rest stands as it is.
    {u"(Q) lanes, (Q) closed", u"2", 0, u"2 lanes, (Q) closed"},
    // An empty template, a template ending inside a group.
    {u"", u"5", -1, nullptr},
    {u"queue (Q km", u"5", -1, nullptr},
    {u"queue (for", u"", -1, nullptr},
    // The blank behind the group: kept after text, dropped after a blank
    // or at the start.
    {u"queue (Q) ahead", u"", 0, u"queue ahead"},
    {u"queue (Q) ahead", u"5", 0, u"queue 5 ahead"},
    {u"queue  (Q) ahead", u"", 0, u"queue ahead"},
    {u"queue (Q ) ahead", u"5", 0, u"queue 5 ahead"},
    {u"queue (for Q) ahead", u"", 0, u"queue ahead"},
    {u"(Q)", u"", 0, u""},
    {u"(Q)", u"7", 0, u"7"},
    // Characters of the group around the Q stay with a non-empty insert.
    {u"speed (max. Q km/h) limit", u"60", 0, u"speed max. 60 km/h limit"},
};

TEST(TMCSubstituteTest, Table) {
  for (const SubstituteCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::u16string(c.text_template).size() << " units, insert "
                                    << std::u16string(c.insert).size());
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
  ASSERT_EQ(zcore::tmc_substitute(GString(u"(Q) accidents"), GString(), out), 0);
  EXPECT_EQ(std::u16string(out.c_str()), u"accidents");
  EXPECT_EQ(zcore::tmc_substitute(GString(), GString(u"3"), out), -1);
}

}  // namespace

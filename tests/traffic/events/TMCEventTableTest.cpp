/*
 * Checks a constant table of event rows, indexed by event code, and the display rule built on it.
 * The first tests walk the whole table, skip the empty rows and compare totals, so a row added,
 * dropped or retyped shows up as a changed count. The later ones take single cases: one row packed
 * by hand, lookups at edge codes, and messages whose events are combined into one answer. The
 * tests share only constant data and can run in any order.
 */
#include "traffic/events/TMCEventTable.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "traffic/events/TMCExcludedEvents.h"
#include "traffic/messages/TMCMessage.h"
#include "traffic/source/TMCMessageSource.h"

namespace {

using zcore::lookup_tmc_event;
using zcore::TMCEvent;
using zcore::TMCEventInfo;
using zcore::TMCMessage;
using zcore::TMCMessageSource;
using zcore::tmcEventTable;
using zcore::tmcExcludedEvents;

TEST(TMCEventTableTest, CountsOfTheEventList) {
  uint32_t defined = 0;
  uint32_t by_nature[3] = {};
  uint32_t displayable = 0;
  for (uint32_t code = 0; code < zcore::kTMCEventRows; ++code) {
    const TMCEventInfo& row = tmcEventTable[code];
    if (row.is_none()) continue;
    ++defined;
    // The nature sits in two bits (11 and 12), so a bad row could hold 3; the fatal assertion
    // stops the test before that would index past by_nature.
    ASSERT_LT(row.nature(), 3) << code;
    ++by_nature[row.nature()];
    displayable += TMCMessageSource::event_allowed(code);
  }
  // The three natures below add up to this total: 1243 + 35 + 124 = 1402.
  EXPECT_EQ(defined, 1402u);
  EXPECT_EQ(by_nature[TMCEventInfo::kInformation], 1243u);
  EXPECT_EQ(by_nature[TMCEventInfo::kSilent], 35u);
  EXPECT_EQ(by_nature[TMCEventInfo::kForecast], 124u);
  EXPECT_EQ(displayable, 1088u);
  EXPECT_TRUE(tmcEventTable[0].is_none());
  EXPECT_TRUE(tmcEventTable[2048].is_none());
}

TEST(TMCEventTableTest, ExcludedCodesAreDefinedAndAscending) {
  ASSERT_EQ(sizeof tmcExcludedEvents / sizeof tmcExcludedEvents[0], 158u);
  for (uint32_t i = 0; i < zcore::kTMCExcludedEventCount; ++i) {
    EXPECT_FALSE(tmcEventTable[tmcExcludedEvents[i]].is_none()) << tmcExcludedEvents[i];
    if (i > 0) {
      // Strictly less, so a code listed twice fails as well as one out of order.
      EXPECT_LT(tmcExcludedEvents[i - 1], tmcExcludedEvents[i]);
    }
  }
}

// The codes per quantifier type are the sizes of the event list's type
// lists: since a later list would take codes from an earlier one, equal
// counts also show that the lists are disjoint and name defined codes.
TEST(TMCEventTableTest, QuantifierTypesPerCode) {
  // The type fills the four low bits of the attributes, so 16 slots hold every value it can take.
  uint32_t per_type[16] = {};
  for (const TMCEventInfo& row : tmcEventTable)
    if (!row.is_none()) ++per_type[row.quantifier_type()];
  const uint32_t expected[13] = {
      490, 2, 31, 2, 33, 122, 4, 35, 6, 3, 12, 1, 1,
  };
  uint32_t quantified = 0;
  for (int t = 0; t < 13; ++t) {
    EXPECT_EQ(per_type[t], expected[t]) << "type " << t;
    quantified += per_type[t];
  }
  EXPECT_EQ(per_type[13] + per_type[14], 0u);
  // Types 0 to 12 add up to 742, which leaves 660 codes for type 15.
  EXPECT_EQ(per_type[15], 1402u - quantified);
}

// The columns nobody reads: silent events category 0 and directionality 0,
// all others 3 and 1; second class 0, update class 1.
TEST(TMCEventTableTest, UnreadColumns) {
  std::set<std::tuple<int, int, int, int, int>> seen;
  for (const TMCEventInfo& row : tmcEventTable) {
    if (row.is_none()) continue;
    seen.insert({row.nature() == TMCEventInfo::kSilent, row.category(), row.directionality(),
                 row.second_class(), row.update_class()});
    EXPECT_EQ(row.attributes() & 0xE000, 0xE000);
  }
  // Comparing whole sets also fails if either kind of row is absent, not just if a third
  // combination turns up.
  const std::set<std::tuple<int, int, int, int, int>> expected = {{1, 0, 0, 0, 1}, {0, 3, 1, 0, 1}};
  EXPECT_EQ(seen, expected);
}

TEST(TMCEventTableTest, RowConstructorPacksTheFields) {
  const TMCEventInfo row(2, 9, 4, 2, 1, 17);
  // Spelled out, this is 0xF349: the top three bits are set in addition to the fields. The update
  // class 17 is not part of this word.
  EXPECT_EQ(row.attributes(), 0xE000 | 9 | 4 << 4 | 2 << 7 | 1 << 9 | 2 << 11);
  EXPECT_EQ(row.nature(), 2);
  EXPECT_EQ(row.quantifier_type(), 9);
  EXPECT_EQ(row.update_class(), 17);
  EXPECT_FALSE(row.is_none());
  EXPECT_TRUE(TMCEventInfo().is_none());
}

struct CodeCase {
  uint32_t code;
  bool row;
  // Independent of row: code 11 has a row and is still not allowed.
  bool allowed;
  int nature;           // -1: no row
  int quantifier_type;  // -1: no row
};

const CodeCase kCodeCases[] = {
    {1, true, true, 0, 15},     {2, true, true, 0, 4},      {11, true, false, 0, 15},
    {107, true, false, 2, 15},  {128, true, false, 1, 15},  {3, false, false, -1, -1},
    {0, false, false, -1, -1},  {2048, false, false, -1, -1}, {2049, false, false, -1, -1},
    {65535, false, false, -1, -1}, {2047, true, false, 1, 15}, {1913, true, false, 0, 12},
};

TEST(TMCEventTableTest, EdgeCodes) {
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(c.code);
    // Filled with values unlike an empty row, so that a failed lookup that cleared or wrote its
    // output would be noticed.
    const TMCEventInfo marker(1, 7, 2, 2, 2, 31);
    TMCEventInfo out = marker;
    EXPECT_EQ(lookup_tmc_event(c.code, out), c.row ? 0 : -1);
    if (c.row) {
      EXPECT_EQ(out.nature(), c.nature);
      EXPECT_EQ(out.quantifier_type(), c.quantifier_type);
    } else {
      EXPECT_EQ(out, marker);  // untouched
    }
    EXPECT_EQ(TMCMessageSource::event_allowed(c.code), c.allowed);
  }
}

TEST(TMCEventTableTest, DisplayableMessages) {
  TMCMessage m;
  m.event_code = 11;  // excluded
  EXPECT_FALSE(TMCMessageSource::is_displayable(m));
  m.further_events.push_back(TMCEvent{107, -1});  // forecast
  m.further_events.push_back(TMCEvent{1, -1});    // allowed
  // One allowed event is enough, even when it is the last further event and the main one is
  // excluded.
  EXPECT_TRUE(TMCMessageSource::is_displayable(m));

  TMCMessage none;
  EXPECT_FALSE(TMCMessageSource::is_displayable(none));
  none.further_events.push_back(TMCEvent{128, -1});
  EXPECT_FALSE(TMCMessageSource::is_displayable(none));

  TMCMessage plain;
  plain.event_code = 2;
  EXPECT_TRUE(TMCMessageSource::is_displayable(plain));
}

}  // namespace

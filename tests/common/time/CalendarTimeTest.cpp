/*
 * Checks the conversions between seconds since 1970 and calendar fields, and how GDateTime takes a
 * reading. The first tests use fixed tables; the clock tests install a ManualClock through
 * ScopedClock, so the functions that read the current time give exact results. The two directions
 * do not mirror each other everywhere: they part in March 2100, where one follows the Gregorian
 * rule and the other a plain four-year rule.
 */
#include "common/time/CalendarTime.h"

#include <gtest/gtest.h>

#include "common/time/Clock.h"
#include "common/time/GDateTime.h"

using namespace zcore;

namespace {

bool same(const CalendarTime& a, const CalendarTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

}  // namespace

// Day 790 is 1 March 1972: 365 + 365 + 31 + 29, times 86,400 gives 68,256,000. Negative input
// rounds down, so -1 is the last second of 1969, not the first of 1970.
TEST(CalendarTime, FromSeconds) {
  struct {
    int64_t seconds;
    CalendarTime t;
  } cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {-1, {1969, 12, 31, 23, 59, 59}},
      {68'256'000, {1972, 3, 1, 0, 0, 0}},
      {68'255'999, {1972, 2, 29, 23, 59, 59}},
      {951'782'400, {2000, 2, 29, 0, 0, 0}},
      {1'709'214'330, {2024, 2, 29, 13, 45, 30}},
      {2'147'483'648, {2038, 1, 19, 3, 14, 8}},
      {4'107'542'400, {2100, 3, 1, 0, 0, 0}},
      {-62'167'219'200, {0, 1, 1, 0, 0, 0}},
  };
  for (auto c : cases) {
    const CalendarTime t = calendar_from_seconds(c.seconds);
    EXPECT_TRUE(same(t, c.t)) << c.seconds << " gave " << t.year << "-" << t.month << "-" << t.day << " " << t.hour
                              << ":" << t.minute << ":" << t.second;
  }
}

// The result is unsigned 32-bit, so it carries on past 2,147,483,647 in January 2038.
TEST(CalendarTime, SecondsSince1970OfAReading) {
  struct {
    CalendarTime t;
    uint32_t seconds;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{1972, 3, 1, 0, 0, 0}, 68'256'000},
      {{1972, 2, 29, 23, 59, 59}, 68'255'999},
      {{2000, 3, 1, 0, 0, 0}, 951'868'800},
      {{2024, 2, 29, 13, 45, 30}, 1'709'214'330},
      {{2038, 1, 19, 3, 14, 8}, 2'147'483'648u},
      {{2100, 2, 28, 0, 0, 0}, 4'107'456'000u},
      // Leap years are those divisible by 4: March 2100 is a day ahead.
      {{2100, 3, 1, 0, 0, 0}, 4'107'628'800u},
  };
  for (auto c : cases) EXPECT_EQ(seconds_since_1970(c.t), c.seconds) << c.t.year << "-" << c.t.month << "-" << c.t.day;
}

TEST(CalendarTime, SecondsSince1970ReadsTheCurrentClock) {
  ManualClock clock(0, 68'256'000'000);  // 1 March 1972 00:00 UTC
  ScopedClock scope(clock);
  EXPECT_EQ(seconds_since_1970(false), 68'256'000u);
  clock.set_local_offset_s(3600);
  EXPECT_EQ(seconds_since_1970(true), 68'259'600u);
  EXPECT_EQ(seconds_since_1970(false), 68'256'000u);
  // Five hours back from midnight is 19:00 the day before: 68,256,000 - 18,000 = 68,238,000.
  clock.set_local_offset_s(-5 * 3600);  // local time is still 29 February
  EXPECT_EQ(seconds_since_1970(true), 68'238'000u);
  EXPECT_EQ(calendar_now(true).day, 29u);
  clock.advance_ms(999);  // whole seconds only
  EXPECT_EQ(seconds_since_1970(false), 68'256'000u);
  // Dividing -1 by 1000 towards zero would give second 0 and the year 1970.
  clock.set_utc_ms(-1);  // milliseconds before 1970 round down
  EXPECT_EQ(calendar_now(false).year, 1969u);
}

TEST(GDateTime, SetNowUtcFromTheClock) {
  ManualClock clock(0, 1'709'214'330'250);  // 29 February 2024 13:45:30.25 UTC
  ScopedClock scope(clock);
  clock.set_local_offset_s(7200);  // ignored: the reading is UTC
  GDateTime now;
  now.set_now_utc();
  EXPECT_EQ(now.date.year(), 2024u);
  EXPECT_EQ(now.date.month(), 2u);
  EXPECT_EQ(now.date.day(), 29u);
  EXPECT_EQ(now.time.hour, 13u);
  EXPECT_EQ(now.time.minute, 45u);
  EXPECT_EQ(now.time.second, 30u);
  // Weekdays count from Monday as 0, so 3 is Thursday.
  EXPECT_EQ(now.date.weekday(), 3u);
  // Minutes since midnight: 13 * 60 + 45 = 825, with the seconds dropped.
  EXPECT_EQ(now.time.minutes(), 825u);
}

// Date and time are judged separately: 29 February 2023 at 10:00 keeps the old date but takes the
// new time.
TEST(GDateTime, ImpossibleReadingsKeepOldFields) {
  GDateTime dt;
  dt.set_from({2024, 2, 29, 13, 45, 30});
  const GDateTime before = dt;
  struct {
    CalendarTime reading;
    bool date_taken, time_taken;
  } cases[] = {
      {{2023, 6, 1, 24, 0, 0}, true, false},   // hour 24
      {{2023, 6, 1, 10, 60, 0}, true, false},  // minute 60
      {{2023, 6, 1, 10, 0, 60}, true, false},  // second 60
      {{2023, 2, 29, 10, 0, 0}, false, true},  // no such date
      {{2023, 13, 1, 24, 0, 0}, false, false},
      {{2023, 6, 1, 23, 59, 59}, true, true},
  };
  for (auto c : cases) {
    // Starts each case from the same value, so that no case inherits fields from the one before.
    dt = before;
    dt.set_from(c.reading);
    // Equality can stand for "not taken" because no reading in the table repeats the old date or
    // the old time.
    EXPECT_EQ(dt.date == before.date, !c.date_taken) << c.reading.month << " " << c.reading.hour;
    EXPECT_EQ(dt.time == before.time, !c.time_taken) << c.reading.month << " " << c.reading.hour;
  }
  dt = before;
  EXPECT_EQ(dt, before);
}

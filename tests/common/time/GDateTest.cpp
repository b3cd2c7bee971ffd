/*
 * Checks GDate's validation, day of year and weekday, the month tables, and GTime's minutes.
 * Hand-picked dates cover the century rules and the limits of each field; a walk over 400 years
 * then compares GDate with calendar_from_seconds and with counters kept by the test itself.
 */
#include "common/time/GDate.h"

#include <gtest/gtest.h>

#include "common/time/CalendarTime.h"
#include "common/time/GTime.h"

using namespace zcore;

TEST(GDate, LeapYears) {
  struct {
    uint32_t year;
    bool leap;
  } cases[] = {{1900, false}, {2000, true}, {2004, true}, {2023, false}, {2100, false}, {2400, true}, {0, true}};
  for (auto c : cases) EXPECT_EQ(GDate::is_leap_year(c.year), c.leap) << c.year;
}

// set returns 0 when it takes the date and 1 when it refuses, and a refused date leaves all three
// fields as they were.
TEST(GDate, SetValidates) {
  struct {
    uint32_t day, month, year, result;
  } cases[] = {
      {29, 2, 1900, 1}, {29, 2, 2000, 0}, {28, 2, 1900, 0}, {29, 2, 2024, 0}, {30, 2, 2024, 1},
      {31, 4, 2023, 1}, {30, 4, 2023, 0}, {31, 12, 2004, 0}, {32, 1, 2023, 1}, {0, 1, 2023, 1},
      {1, 0, 2023, 1},  {1, 13, 2023, 1}, {1, 0xFFFFFFFF, 2023, 1},
  };
  for (auto c : cases) {
    GDate d;
    ASSERT_EQ(d.set(3, 7, 1999), 0u);
    EXPECT_EQ(d.set(c.day, c.month, c.year), c.result) << c.day << "." << c.month << "." << c.year;
    if (c.result == 0) {
      EXPECT_EQ(d.day(), c.day);
      EXPECT_EQ(d.month(), c.month);
      EXPECT_EQ(d.year(), c.year);
    } else {
      EXPECT_EQ(d.day(), 3u);  // unchanged
      EXPECT_EQ(d.month(), 7u);
      EXPECT_EQ(d.year(), 1999u);
    }
  }
}

TEST(GDate, AssignmentCopiesAllFields) {
  GDate a, b;
  a.set(31, 12, 2004);
  b = a;
  EXPECT_EQ(b, a);
  EXPECT_EQ(b.day_of_year(), 365u);
}

// Both results start at 0: 1 January is day 0 and Monday is weekday 0. 1 March is 31 + 29 = 60 in
// 2004 but 59 in 2003.
TEST(GDate, DayOfYearAndWeekday) {
  struct {
    uint32_t day, month, year, day_of_year, weekday;
  } cases[] = {
      {1, 1, 2000, 0, 5},     {1, 1, 2024, 0, 0},    {31, 12, 2004, 365, 4}, {31, 12, 2003, 364, 2},
      {1, 3, 2004, 60, 0},    {1, 3, 2003, 59, 5},   {29, 2, 2024, 59, 3},   {1, 1, 1970, 0, 3},
      {1, 1, 1, 0, 0},        {31, 12, 1999, 364, 4}, {1, 1, 0, 0, 5},       {1, 3, 2100, 59, 0},
  };
  for (auto c : cases) {
    GDate d;
    ASSERT_EQ(d.set(c.day, c.month, c.year), 0u);
    EXPECT_EQ(d.day_of_year(), c.day_of_year) << c.day << "." << c.month << "." << c.year;
    EXPECT_EQ(d.weekday(), c.weekday) << c.day << "." << c.month << "." << c.year;
  }
}

TEST(GDate, AgreesWithTheDayCountFor400Years) {
  // 1 January 1970 was a Thursday (3); walk day by day from 1900 to 2300.
  const int64_t first = -25'567, last = 120'529;  // 1900-01-01, 2299-12-31
  uint32_t expected_day_of_year = 0;
  for (int64_t day = first; day <= last; ++day) {
    const CalendarTime t = calendar_from_seconds(day * 86'400);
    GDate d;
    ASSERT_EQ(d.set(t.day, t.month, t.year), 0u) << day;
    // The remainder of a negative number is negative in C++, so 7 is added and the remainder taken
    // again: day -4 gives -1, then 6, a Sunday.
    const int64_t weekday = ((day + 3) % 7 + 7) % 7;
    ASSERT_EQ(d.weekday(), static_cast<uint32_t>(weekday)) << day;
    // The test's own count restarts each 1 January, so leap years reach 365 and others 364.
    if (t.month == 1 && t.day == 1) expected_day_of_year = 0;
    ASSERT_EQ(d.day_of_year(), expected_day_of_year) << day;
    ++expected_day_of_year;
  }
}

TEST(GDate, MonthTablesAgree) {
  for (int leap = 0; leap < 2; ++leap) {
    for (uint32_t m = 1; m <= 12; ++m)
      EXPECT_EQ(kDaysBeforeMonth[leap][m + 1], kDaysBeforeMonth[leap][m] + kDaysInMonth[leap][m]);
  }
  // Months count from 1, so entry 13 holds the length of the whole year.
  EXPECT_EQ(kDaysBeforeMonth[0][13], 365u);
  EXPECT_EQ(kDaysBeforeMonth[1][13], 366u);
  // Built on the common-year row: a leap day is not included in these seconds.
  for (uint32_t m = 1; m <= 12; ++m) EXPECT_EQ(kSecondsBeforeMonth[m], kDaysBeforeMonth[0][m] * 86'400);
}

TEST(GTime, Minutes) {
  // The fields run second, minute, hour: this is 13:45:30.
  EXPECT_EQ((GTime{30, 45, 13}).minutes(), 825u);
  EXPECT_EQ((GTime{59, 59, 23}).minutes(), 1439u);
  EXPECT_EQ(GTime{}.minutes(), 0u);
}

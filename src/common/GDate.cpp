/*
 * Checks and stores a calendar date and derives its day of the year and weekday by Gregorian
 * leap-year rules. The derived values index tables by the stored month, so set has to accept a
 * date before they mean anything.
 */
#include "common/GDate.h"

namespace zcore {
namespace {

// Floor division, so that year 0 counts its days like any other year.
int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  // -1 / 4 truncates to 0 but must count as -1 here.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

bool GDate::is_leap_year(uint32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

uint32_t GDate::set(uint32_t day, uint32_t month, uint32_t year) {
  // Refused before any field changes, so the previous date survives.
  if (month < 1 || month > 12 || day == 0 || day > kDaysInMonth[is_leap_year(year)][month]) return 1;
  m_year = year;
  m_month = month;
  m_day = day;
  return 0;
}

// Counted from 0: 1 January gives 0.
uint32_t GDate::day_of_year() const { return kDaysBeforeMonth[is_leap_year(m_year)][m_month] + m_day - 1; }

uint32_t GDate::weekday() const {
  const int64_t y = static_cast<int64_t>(m_year) - 1;
  // Days since 1 January of year 1, a Monday, so 0 is Monday. For 1 January 2000, y is 1999 and
  // the sum is 730119, which leaves 5, Saturday.
  const int64_t days = static_cast<int64_t>(day_of_year()) + 1 + 365 * y + floor_div(y, 4) - floor_div(y, 100) +
                       floor_div(y, 400) - 1;
  const int64_t r = days % 7;
  // Year 0 makes the sum negative: its 1 January gives -366, remainder -2, corrected to 5.
  return static_cast<uint32_t>(r < 0 ? r + 7 : r);
}

}  // namespace zcore

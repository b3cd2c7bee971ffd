#include "common/time/GDate.h"

namespace zcore {

bool GDate::is_leap_year(uint32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

uint32_t GDate::set(uint32_t day, uint32_t month, uint32_t year) {
  if (month < 1 || month > 12 || day == 0 || day > kDaysInMonth[is_leap_year(year)][month]) return 1;
  m_year = year;
  m_month = month;
  m_day = day;
  return 0;
}

uint32_t GDate::day_of_year() const { return kDaysBeforeMonth[is_leap_year(m_year)][m_month] + m_day - 1; }

uint32_t GDate::weekday() const {
  // Counted from 400 years earlier, a whole number of weeks (146,097 days),
  // so that year 0 needs no negative division.
  const uint64_t y = uint64_t{m_year} + 400 - 1;
  const uint64_t days = uint64_t{day_of_year()} + 1 + 365 * y + y / 4 - y / 100 + y / 400 - 1;
  return static_cast<uint32_t>(days % 7);
}

}  // namespace zcore

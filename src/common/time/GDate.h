#pragma once
// A validated Gregorian date and the month tables of the calendar helpers.
#include <cstdint>

namespace zcore {

// Index [leap][month], month 1 to 12 (index 0 unused).
inline constexpr uint32_t kDaysInMonth[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};
// Index [leap][month], month 1 to 12, and 13 for the length of the year.
inline constexpr uint32_t kDaysBeforeMonth[2][14] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};
// Seconds before the month in a common year, month 1 to 12.
inline constexpr uint32_t kSecondsBeforeMonth[13] = {
    0,          0,          2'678'400,  5'097'600,  7'776'000,  10'368'000, 13'046'400,
    15'638'400, 18'316'800, 20'995'200, 23'587'200, 26'265'600, 28'857'600,
};

class GDate {
 public:
  // 1 January 1970 until set.
  GDate() = default;

  // Gregorian rule: divisible by 4 and (not by 100, or by 400).
  static bool is_leap_year(uint32_t year);

  // 1 (date unchanged) when month is not 1 to 12 or day is 0 or beyond the
  // month's length in that year; else stores the date and answers 0.
  uint32_t set(uint32_t day, uint32_t month, uint32_t year);

  uint32_t year() const { return m_year; }
  uint32_t month() const { return m_month; }
  uint32_t day() const { return m_day; }

  // Zero-based day of the year.
  uint32_t day_of_year() const;
  // 0 Monday ... 6 Sunday, on the proleptic Gregorian calendar.
  uint32_t weekday() const;

  bool operator==(const GDate&) const = default;

 private:
  uint32_t m_year = 1970;
  uint32_t m_month = 1;
  uint32_t m_day = 1;
};

}  // namespace zcore

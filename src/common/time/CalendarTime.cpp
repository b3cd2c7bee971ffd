#include "common/time/CalendarTime.h"

#include "common/time/Clock.h"
#include "common/time/GDate.h"

namespace zcore {
namespace {

int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr int64_t kSecondsPerDay = 86'400;
// Days in a 400-year Gregorian cycle.
constexpr int64_t kDaysPerEra = 146'097;
// Days from 1 March of year 0 to 1 January 1970.
constexpr int64_t kDaysEraToEpoch = 719'468;

}  // namespace

CalendarTime calendar_from_seconds(int64_t seconds) {
  const int64_t days = floor_div(seconds, kSecondsPerDay);
  const int64_t in_day = seconds - days * kSecondsPerDay;
  // Count years from 1 March, so that the leap day ends the year.
  const int64_t from_era = days + kDaysEraToEpoch;
  const int64_t era = floor_div(from_era, kDaysPerEra);
  const int64_t day_of_era = from_era - era * kDaysPerEra;  // 0 .. 146096
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // from 1 March
  const int64_t month_from_march = (5 * day_of_year + 2) / 153;                                      // 0 = March
  CalendarTime t;
  t.day = static_cast<uint32_t>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  t.month = static_cast<uint32_t>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  const int64_t year = year_of_era + era * 400 + (t.month <= 2 ? 1 : 0);
  t.year = year < 0 ? 0 : static_cast<uint32_t>(year);
  t.hour = static_cast<uint32_t>(in_day / 3600);
  t.minute = static_cast<uint32_t>(in_day / 60 % 60);
  t.second = static_cast<uint32_t>(in_day % 60);
  return t;
}

CalendarTime calendar_now(bool local) {
  Clock& clock = Clock::current();
  int64_t seconds = floor_div(clock.utc_ms(), 1000);
  if (local) seconds += clock.local_offset_s();
  return calendar_from_seconds(seconds);
}

uint32_t seconds_since_1970(const CalendarTime& t) {
  // Unsigned arithmetic: the count wraps at 32 bits like the engine's
  // other second counters, and years before 1970 wrap too.
  const uint32_t y = t.year - 1970;
  const uint32_t month = t.month >= 1 && t.month <= 12 ? t.month : 1;
  uint32_t s = (365 * y + (y + 1) / 4 + t.day - 1) * 86'400 + kSecondsBeforeMonth[month];
  if (t.year % 4 == 0 && month > 2) s += 86'400;
  return s + (t.hour * 60 + t.minute) * 60 + t.second;
}

uint32_t seconds_since_1970(bool local) { return seconds_since_1970(calendar_now(local)); }

}  // namespace zcore

#pragma once
// Calendar readings of the current clock (common/time/Clock.h) and the engine's
// seconds-since-1970 count.
#include <cstdint>

namespace zcore {

// A broken-down wall-clock reading, as the system reports it.
struct CalendarTime {
  uint32_t year = 1970;
  uint32_t month = 1;  // 1 to 12
  uint32_t day = 1;    // 1 to 31
  uint32_t hour = 0;
  uint32_t minute = 0;
  uint32_t second = 0;
};

// The Gregorian reading of a count of seconds since 1 January 1970 00:00
// (negative counts give earlier dates, down to year 0).
CalendarTime calendar_from_seconds(int64_t seconds);

// The current clock's reading in UTC, or in local wall-clock time.
CalendarTime calendar_now(bool local);

// The current time (local wall-clock time when local is true, else UTC) as
// seconds since 1 January 1970 00:00. Leap years here are those divisible
// by 4, so from March 2100 on the count runs one day ahead per skipped leap
// day of the Gregorian calendar; values wrap at 32 bits.
uint32_t seconds_since_1970(bool local);

// The same count for a given reading.
uint32_t seconds_since_1970(const CalendarTime& t);

}  // namespace zcore

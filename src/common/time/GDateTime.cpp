/*
 * Fills a date and time from a calendar reading; each half is checked separately, so one can
 * change without the other.
 */
#include "common/time/GDateTime.h"

namespace zcore {

void GDateTime::set_now_utc() { set_from(calendar_now(false)); }

void GDateTime::set_from(const CalendarTime& reading) {
  date.set(reading.day, reading.month, reading.year);
  if (reading.hour < 24 && reading.minute < 60 && reading.second < 60) {
    time.second = reading.second;
    time.minute = reading.minute;
    time.hour = reading.hour;
  }
}

}  // namespace zcore

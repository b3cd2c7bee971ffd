#pragma once
// A date and a time of day, filled from the current clock.
#include "common/time/CalendarTime.h"
#include "common/time/GDate.h"
#include "common/time/GTime.h"

namespace zcore {

struct GDateTime {
  GDate date;
  GTime time;

  // Reads the current clock in UTC and takes the reading (set_from).
  void set_now_utc();

  // Takes a clock reading: the date through GDate::set, so an impossible
  // date keeps the old one; the time only when hour < 24, minute < 60 and
  // second < 60, else the old time stays.
  void set_from(const CalendarTime& reading);

  bool operator==(const GDateTime&) const = default;
};

}  // namespace zcore

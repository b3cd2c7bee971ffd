#pragma once
// The fix queue: the latest fix pushed as the current fix, and copies of
// the pushed fixes, oldest first, until the engine's update takes them.
// It also holds the two limits that decide whether a fix is usable.
#include <cstdint>

#include "common/containers/GList.h"
#include "common/core/Status.h"
#include "positioning/fixes/GPSPos.h"

namespace zpos {

// Positioning's result codes.
inline constexpr zcore::Status kPosInvalidArgument = 2;
inline constexpr zcore::Status kPosQueueEmpty = 4;
inline constexpr zcore::Status kPosNoRoute = 5;
inline constexpr zcore::Status kPosNoMatch = 6;

class GPS : public zcore::GList<GPSPos> {
 public:
  // limit: the most fixes kept, 0 for no limit.
  explicit GPS(uint16_t limit) : current(this), queue_limit(limit) {}
  virtual ~GPS() = default;
  GPS(const GPS&) = delete;
  GPS& operator=(const GPS&) = delete;

  // The fix becomes the current fix with this queue as owner and the tick
  // count as tick; a copy goes to the back of the queue, and the oldest is
  // dropped when the queue then holds more than its limit. A copy that
  // cannot be stored is not queued.
  void push(const GPSPos& fix);
  // The oldest queued fix into out and off the queue: 0; 4 when empty (out
  // untouched).
  zcore::Status pop(GPSPos& out);

  const GPSPos& current_fix() const { return current; }

  GPSPos current;
  uint16_t queue_limit;
  int32_t minimum_count = 0;
  double accuracy_limit = 50.0;
};

}  // namespace zpos

/*
 * Stamps each incoming fix with its queue and tick count, then keeps a bounded first-in, first-out
 * copy for pop to hand over.
 */
#include "positioning/fixes/GPS.h"

#include "positioning/fixes/TickCount.h"

namespace zpos {

void GPS::push(const GPSPos& fix) {
  current = fix;
  current.owner = this;
  current.tick = tick_count();
  if (push_back(current) != zcore::kOk) return;
  if (queue_limit != 0 && size() > queue_limit) pop_front();
}

zcore::Status GPS::pop(GPSPos& out) {
  if (empty()) return kPosQueueEmpty;
  out = front();
  pop_front();
  return zcore::kOk;
}

}  // namespace zpos

#pragma once
// Fixes that drive along a calculated route leg's route geometry at a set
// speed, pushed into a fix queue on each tick.
#include <cstdint>

#include "common/core/Status.h"
#include "positioning/fixes/GPS.h"

namespace zcore {
class GRouteLeg;
}

namespace zpos {

class GPSSimulator {
 public:
  static constexpr double kDefaultSpeed = 13.89;

  explicit GPSSimulator(GPS* queue) : m_queue(queue), m_fix(queue) { m_fix.speed = kDefaultSpeed; }
  virtual ~GPSSimulator() = default;

  // A speed above 0 (NaN is not) becomes the simulation speed: 0; else 2
  // and the speed stays.
  zcore::Status set_speed(double metres_per_second);
  // Forgets the route and zeroes the drive state; keeps the speed. 0.
  zcore::Status reset();
  // Null: 2, nothing changes. Else resets, binds the leg, records its
  // serial and starts the step clock now: 0.
  zcore::Status set_route(zcore::GRouteLeg* leg);
  // One step along the bound leg by the time since the last step at the
  // set speed, pushing the fix: 5 without a route, else 0 (nothing pushed
  // while the leg has no route or fewer than two shape points). A changed
  // serial restarts the drive at the first shape point; the end of the
  // shape pushes the last point and unbinds.
  zcore::Status tick();

  double speed() const { return m_fix.speed; }
  const GPSPos& fix() const { return m_fix; }
  zcore::GRouteLeg* route_leg() const { return m_leg; }

 private:
  GPS* m_queue;
  zcore::GRouteLeg* m_leg = nullptr;
  uint16_t m_serial = 0;
  GPSPos m_fix;
  uint32_t m_step_tick = 0;
  uint32_t m_segment = 0;
  double m_distance = 0.0;
};

}  // namespace zpos

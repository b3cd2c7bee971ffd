#pragma once
// Fixes that drive along a calculated route leg at a set speed, pushed into
// a fix queue on each tick. The speed and the unbound state are here; the
// drive along a leg's route shape arrives with the route legs, so until then
// no leg can be bound and every tick answers as with no route.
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
  // Null: 2, nothing changes. Binding a leg arrives with the route legs;
  // until then every leg is refused with 2.
  zcore::Status set_route(zcore::GRouteLeg* leg);
  // One step along the bound leg: 5 without a route.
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

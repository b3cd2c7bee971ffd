#include "positioning/simulator/GPSSimulator.h"

namespace zpos {

zcore::Status GPSSimulator::set_speed(double metres_per_second) {
  if (!(metres_per_second > 0.0)) return kPosInvalidArgument;
  m_fix.speed = metres_per_second;
  return zcore::kOk;
}

zcore::Status GPSSimulator::reset() {
  m_leg = nullptr;
  m_serial = 0;
  m_distance = 0.0;
  m_fix.course = 0.0;
  m_step_tick = 0;
  m_segment = 0;
  m_fix.x = m_fix.y = 0;
  m_fix.count = 0;
  m_fix.tick = 0;
  return zcore::kOk;
}

zcore::Status GPSSimulator::set_route(zcore::GRouteLeg* leg) {
  if (!leg) return kPosInvalidArgument;
  // Binding reads the leg's serial and route shape: arrives with the route
  // legs.
  return kPosInvalidArgument;
}

zcore::Status GPSSimulator::tick() {
  if (!m_leg) return kPosNoRoute;
  // The drive along the route shape arrives with the route legs; no leg is
  // ever bound before then.
  (void)m_queue;
  return kPosNoRoute;
}

}  // namespace zpos

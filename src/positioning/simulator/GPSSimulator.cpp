/*
 * Turns elapsed time into distance along a leg's shape and pushes at most one fix per tick into
 * the queue. set_route binds the leg and starts the clock; tick then walks on from m_segment,
 * where m_distance metres are already covered. Running past the shape unbinds the leg, so later
 * ticks return kPosNoRoute until set_route is called again.
 */
#include "positioning/simulator/GPSSimulator.h"

#include "common/geometry/GeoDistance.h"
#include "common/geometry/GeoMath.h"
#include "positioning/fixes/TickCount.h"
#include "routing/route/GRouteLeg.h"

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
  reset();
  m_leg = leg;
  m_serial = leg->serial();
  m_step_tick = tick_count();
  return zcore::kOk;
}

zcore::Status GPSSimulator::tick() {
  if (!m_leg) return kPosNoRoute;
  // Rebinding restarts the step clock, so this tick covers almost no distance and its fix lies at
  // or near the first shape point.
  if (m_leg->serial() != m_serial) set_route(m_leg);
  const zcore::GVector<zcore::PackedGeoCoordinate>& shape = m_leg->geometry();
  const uint32_t n = shape.size();
  if (!m_leg->first_node() || n < 2) return zcore::kOk;
  // Unsigned subtraction keeps the step right when the 32-bit counter wraps. 2000 ticks at 13.89
  // give 27.78 m.
  const uint32_t now = tick_count();
  // NaN never reaches the speed (set_speed refuses it); an infinite speed
  // runs to the end.
  const double d = static_cast<double>(now - m_step_tick) * m_fix.speed / 1000.0;
  m_step_tick = now;
  m_fix.tick = now;
  m_fix.count = m_queue->minimum_count;
  // A segment past the shape (the geometry shrank under an unchanged
  // serial) continues from its last segment.
  if (m_segment + 1 >= n) m_segment = n - 2;
  double s = d + m_distance;
  uint32_t length = zcore::distance_m(shape[m_segment], shape[m_segment + 1]);
  // One step may cross several segments: 250 m over 100 m segments ends 50 m into the third.
  while (s > length) {
    s -= length;
    if (m_segment + 2 >= n) {
      const zcore::PackedGeoCoordinate a = shape[n - 2], b = shape[n - 1];
      m_fix.set_position(b);
      m_fix.course = zcore::angle_rad(zcore::coordinate_delta(b.x, a.x), zcore::coordinate_delta(b.y, a.y));
      m_queue->push(m_fix);
      // reset zeroes the position, so the push has to come first.
      reset();
      return zcore::kOk;
    }
    ++m_segment;
    length = zcore::distance_m(shape[m_segment], shape[m_segment + 1]);
  }
  m_distance = s;
  const zcore::PackedGeoCoordinate a = shape[m_segment], b = shape[m_segment + 1];
  // Coinciding points have length 0, and 0 / 0 would give NaN.
  const double f = length == 0 ? 0.0 : s / length;
  // Coordinates are unsigned, so the smaller is subtracted from the larger: 100 to 40 at 0.5 gives
  // 70.
  const auto along = [f](uint32_t from, uint32_t to) {
    return to > from ? from + static_cast<uint32_t>((to - from) * f) : from - static_cast<uint32_t>((from - to) * f);
  };
  m_fix.x = along(a.x, b.x);
  m_fix.y = along(a.y, b.y);
  m_fix.course = zcore::angle_rad(zcore::coordinate_delta(b.x, a.x), zcore::coordinate_delta(b.y, a.y));
  m_queue->push(m_fix);
  return zcore::kOk;
}

}  // namespace zpos

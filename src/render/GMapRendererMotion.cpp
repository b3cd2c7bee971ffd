// View changes and animations of the renderer, and the frame loop that the
// API drives: each frame or invalidation check runs one animation step.
#include <algorithm>
#include <cstdint>

#include "common/geometry/GeoMath.h"
#include "common/time/Clock.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"

namespace zcore {
namespace {

// A move lasts 1 << exponent milliseconds: 2048 for a flight, 1024 for a quick move and 8192 for a
// slow one.
constexpr uint32_t kFlyExponent = 11;
constexpr uint32_t kQuickExponent = 10;
constexpr uint32_t kSlowExponent = 13;
constexpr int32_t kZoomSteps = 256;
constexpr uint32_t kRotationLimitMs = 3001;
constexpr uint32_t kRotationStepMs = 51;
constexpr uint32_t kTiltStepMs = 10;

// start + delta * q / 512 (q from 1 to 511), in the precision the size of
// delta allows without overflow.
uint32_t eased(uint32_t start, uint32_t target, int32_t q) {
  // Reading the unsigned difference as signed takes the short way across the 32-bit wrap: from
  // 0xFFFFFFF0 to 0x10 it is 32, and q = 256 lands on 0.
  const int32_t d = static_cast<int32_t>(target - start);
  const int64_t step = abs_u32(d) < 8192 ? (int64_t{d} * q) >> 9 : int64_t{q} * (d >> 9);
  return start + static_cast<uint32_t>(step);
}

// One step of the rotation towards t: the remaining distance shrinks by
// 1 / 1.2, across 0 when the short way round crosses it.
int32_t rotation_step(int32_t a, int32_t t) {
  // The result may leave 0 to 511, so the caller masks it. From 500 towards 10 the remaining 21
  // shrinks to 17, giving -7, which masks to 505. Without a crossing, 100 towards 40 gives 90.
  if (t < 128 && a >= 385) return t - static_cast<int32_t>(((t - a) + 511) / 1.2);
  if (t >= 385 && a < 128) return t + static_cast<int32_t>(((a - t) + 511) / 1.2);
  return t - static_cast<int32_t>((t - a) / 1.2);
}

}  // namespace

uint32_t animation_ticks() { return static_cast<uint32_t>(Clock::current().ticks_ms()); }

// A null centre, a scale of 0 and an orientation or tilt of -1 leave that part of the view as it
// is. The -1 test must precede the mask, which would turn it into 511.
void GMapRenderer::set_view(const PackedGeoCoordinate* centre, uint32_t scale, int32_t orientation, int32_t tilt) {
  if (centre) set_center(*centre);
  if (scale != 0) set_resolution(scale);
  if (orientation != -1) set_orientation(static_cast<int16_t>(orientation & 511));
  if (tilt != -1) set_tilt(static_cast<int16_t>(tilt));
  m_changed = true;
}

// Mode 0 tries a flight and falls back to mode 1, which glides or, for a distant target, jumps;
// mode 2 always jumps. The rotation is started separately and keeps running after a jump. Later
// steps come from animation_tick.
void GMapRenderer::start_transition(uint32_t mode, const PackedGeoCoordinate* target, uint32_t scale,
                                    int32_t orientation, bool slow, bool keep_centre) {
  if (!m_gfx) return;
  if (orientation != -1) animate_orientation(orientation);
  ViewAnimation& m = m_motion;
  const uint32_t diag = hypot_approx(m_width, m_height);
  m.start = center();
  m.target = target ? *target : center();
  m.target_scale = scale != 0 ? scale : m_resolution;
  m.z0 = static_cast<int16_t>(scale_to_zoom_position(m_resolution, kZoomSteps));
  m.z1 = m.target_scale != m_resolution ? static_cast<int16_t>(scale_to_zoom_position(m.target_scale, kZoomSteps)) : m.z0;
  m.floor = 0;
  m.flying = false;
  const uint32_t d = hypot_approx(static_cast<int32_t>(m.target.x - m.start.x), static_cast<int32_t>(m.target.y - m.start.y));
  m.exponent = kQuickExponent;
  if (mode == 0) {
    m.zp = static_cast<int16_t>(scale_to_zoom_position(fit_scale(d, diag / 2), kZoomSteps));
    // zp is the zoom position at which the distance fits half the screen diagonal. A flight needs
    // it below the mean of both ends: with z0 and z1 at 3000, a zp of 2500 flies and 3200 does
    // not.
    if (m.zp >= (m.z0 + m.z1) / 2) {
      mode = 1;
    } else {
      m.exponent = kFlyExponent;
      m.flying = true;
    }
  }
  if (slow) m.exponent = kSlowExponent;
  m.start_tick = animation_ticks();

  bool jump = mode == 2;
  if (mode == 1) {
    // A distance past the signed range is farther than any screen.
    const uint32_t mean = m_resolution / 2 + m.target_scale / 2;
    // The limit is about two screen diagonals at the mean scale: a diagonal of 1000 allows 2000
    // pixels. Halving both scales before adding keeps their sum from overflowing.
    jump = d > 0x7FFFFFFFu || map_units_to_pixels(static_cast<int32_t>(d), mean, true) > static_cast<int32_t>(4 * (diag / 2));
    keep_centre = false;
  }
  if (jump) {
    // Reached with keep_centre set only outside mode 1, which clears it; the jump then changes the
    // scale alone.
    if (keep_centre) {
      m.target = center();
    } else {
      set_center(m.target);
    }
    set_resolution(m.target_scale);
    // Also cancels a move begun by an earlier call, which would otherwise pull the view away
    // again.
    m.moving = false;
    m_changed = true;
    return;
  }
  m.moving = true;
}

// Both times start at now, so the first turn waits a full step of 51 ms unless the angle is
// already within 2 of the target.
void GMapRenderer::animate_orientation(int32_t angle) {
  m_motion.target_angle = static_cast<int16_t>(angle & 511);
  m_motion.rotation_start = m_motion.rotation_step = animation_ticks();
  m_motion.rotating = true;
}

void GMapRenderer::set_perspective(int32_t tilt, bool animate) {
  if (tilt == -1) tilt = default_perspective();
  if (animate) {
    m_motion.target_tilt = static_cast<int16_t>(tilt);
    m_motion.tilt_step = animation_ticks();
    m_motion.tilting = true;
    return;
  }
  set_tilt(static_cast<int16_t>(tilt));
  m_changed = true;
}

// Move, rotation and tilt advance independently from one clock reading. The unsigned tick
// differences stay right when the 32-bit counter wraps.
void GMapRenderer::animation_tick() {
  ViewAnimation& m = m_motion;
  const uint32_t now = animation_ticks();
  if (m.moving) {
    const uint32_t t = now - m.start_tick, duration = 1u << m.exponent;
    // Ends on the stored target itself, so no rounding of the eased steps remains.
    if (t >= duration) {
      set_center(m.target);
      if (m.target_scale != 0) set_resolution(m.target_scale);
      m.moving = false;
    } else {
      // Scales the duration to 256 phase units, half a turn of the cosine, so the move starts and
      // stops gently. With exponent 11, t = 1024 gives phase 128 and q = 256, the midpoint.
      const int32_t phase = static_cast<int32_t>(m.exponent < 8 ? t << (8 - m.exponent) : t >> (m.exponent - 8));
      const int32_t q = 256 - cos512(phase);
      int32_t z = 0;
      // z stays 0 when the zoom is not animated, and the resolution below is then left alone.
      if (m.z1 != m.z0 || m.flying) {
        const int32_t dz = m.z1 - m.z0;
        z = m.z0 + (abs_u32(dz) < 8192 ? (dz * q) >> 9 : (dz >> 9) * q);
        if (m.flying) {
          // The arc: out towards the peak and back along a rounded sine.
          const int32_t a = static_cast<int32_t>((t << 8) / duration);
          // r climbs to 255 at half time and falls back, so the arc nearly reaches zp: with zp 512
          // below z0 it adds -510 there.
          const uint32_t r = isqrt_rounded(static_cast<uint32_t>(sin512(a)) << 8);
          z += (static_cast<int32_t>(r) * (m.zp - m.z0)) >> 8;
          if (z < m.floor) z = m.floor;
        }
      }
      set_center({eased(m.start.x, m.target.x, q), eased(m.start.y, m.target.y, q)});
      if (z != 0) set_resolution(zoom_position_to_scale(z, kZoomSteps));
    }
    m_changed = true;
  }
  if (m.rotating) {
    const int32_t target = m.target_angle;
    int32_t a = m_rotation;
    // Small remainders would take ever shorter steps, so a difference under 3 snaps to the target,
    // as does the time limit.
    if (now - m.rotation_start >= kRotationLimitMs || abs_u32(a - target) < 3) {
      a = target;
      m.rotating = false;
    } else if (now - m.rotation_step >= kRotationStepMs) {
      m.rotation_step = now;
      a = rotation_step(a, target);
    }
    set_orientation(static_cast<int16_t>(a & 511));
    m_changed = true;
  }
  if (m.tilting) {
    if (m_tilt != m.target_tilt) {
      // One step per 10 ms; the remainder carries over to the next call,
      // so frames closer than 10 ms apart still move the tilt.
      const uint32_t steps = (now - m.tilt_step) / kTiltStepMs;
      const int32_t left = m.target_tilt - m_tilt;
      const int32_t step = static_cast<int32_t>(std::min<uint32_t>(steps, abs_u32(left)));
      set_tilt(static_cast<int16_t>(m_tilt + (left < 0 ? -step : step)));
      // Advances by whole steps instead of to now: after 25 ms the tilt moves 2 and 5 ms stay for
      // the next call.
      m.tilt_step += steps * kTiltStepMs;
      m_changed = true;
    } else {
      m.tilt_step = now;
      m.tilting = false;
    }
  }
}

// Reading the count consumes the news: a second call without another completed transfer returns
// false.
bool GMapRenderer::online_news() {
  if (!m_manager) return false;
  const uint32_t seen = m_manager->completed_transfers();
  const bool news = seen != m_seen_transfers;
  m_seen_transfers = seen;
  return news;
}

Status GMapRenderer::render_frame() {
  // A change already pending, such as a step made by is_invalidated, is drawn as it stands, so one
  // frame does not advance the animation twice.
  if (!m_changed) animation_tick();
  if (m_manager) m_manager->poll();
  // Cleared before drawing, so a change flagged during draw survives and asks for another frame.
  m_changed = false;
  return draw();
}

bool GMapRenderer::is_invalidated(bool* animating) {
  if (animating) *animating = m_motion.running();
  if (!m_gfx) return false;
  // Lets finished downloads complete, so a host that draws only when told
  // to still sees them.
  if (m_manager) m_manager->poll();
  // Must follow the poll, so transfers that complete in it count in this check.
  const bool news = online_news();
  if (news) m_changed = true;
  if (m_motion.running() || news) animation_tick();
  // Reported again because the tick may have ended the last animation; the value written at the
  // top serves the early return.
  if (animating) *animating = m_motion.running();
  return m_changed;
}

}  // namespace zcore

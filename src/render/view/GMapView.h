#pragma once
// The view of a map renderer: centre, resolution (pixels per full turn of
// 2^32 map units), rotation and tilt (512 steps per turn), the viewport and
// its anchors, and the fixed-point transform from map points to screen
// pixels and back. The transform scales relative to the centre (the
// horizontal factor corrected by the cosine of the centre's latitude),
// rotates about the flat anchor and optionally tilts in perspective.
// Layers project through the callbacks that install_projection chooses for
// the current view, on the shared point buffer.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/areas/GAreaView.h"
#include "mapdata/areas/GGeoArea.h"
#include "render/gfx/GfxPoint.h"
#include "render/view/GPointBuffer.h"

namespace zcore {

class GMapView;

// The projection callbacks (a fourth slot is called by nothing and has no
// operation). Each reads the point buffer's input and writes its output.
struct ProjectionCallbacks {
  // n map points to whole pixels, repeated points dropped; n becomes the
  // kept count (0 when no point lies in the visible box). True when at
  // least two remain and their box meets the screen.
  bool (*polyline)(GMapView& view, uint32_t* n);
  // The same in 24.8 with thinning for anti-aliased drawing.
  bool (*polyline_aa)(GMapView& view, uint32_t* n);
  // n polygon points to whole pixels with one edge flag per point (clear
  // where an edge runs along a tile cut). True when the polygon's box meets
  // the screen.
  bool (*polygon)(GMapView& view, uint32_t n);
  // The buffer's first point, visible within margins left and right.
  bool (*point)(GMapView& view, int32_t left, int32_t right);
};

class GMapView : public GAreaView {
 public:
  static constexpr uint32_t kMinResolution = 2048;
  static constexpr uint32_t kMaxResolution = 0x6000000;
  static constexpr uint32_t kZoomLevels = 17;

  GMapView();

  // Scale table: entry 0 = 2048, entry 16 = 0x6000000, each entry below
  // the one above times 1 / 49152^(1/16), both in single precision.
  void build_scale_table();
  const uint32_t* scale_table() const { return m_table; }

  uint32_t zoom_level_to_scale(uint32_t level) const;
  uint32_t scale_to_zoom_level(uint32_t s) const;
  uint32_t get_zoom_level() const { return scale_to_zoom_level(m_resolution); }
  uint32_t zoom_position_to_scale(int32_t p, int32_t n) const;
  uint32_t scale_to_zoom_position(uint32_t s, uint32_t n) const;
  // The QNode zoom level of a resolution: the highest set bit of s >> 10,
  // at most 15 (0 for s >> 10 of 0 or 1).
  static uint32_t qnode_zoom_level_of(uint32_t s);

  // Centre and resolution (kept within 2048 .. 0x6000000).
  PackedGeoCoordinate center() const { return {m_cx, m_cy}; }
  void set_center(const PackedGeoCoordinate& c) { m_cx = c.x, m_cy = c.y; }
  uint32_t resolution() const { return m_resolution; }
  void set_resolution(uint32_t s);

  // Derives the projection factors for s (the middle branch tests the
  // stored resolution, whatever s is).
  void set_scale(uint32_t s);
  // The horizontal base of s at the centre's latitude.
  uint32_t horizontal_base(uint32_t s) const;
  int32_t factor_x() const { return m_kx; }
  int32_t factor_y() const { return m_ky; }
  uint32_t factor_shift() const { return m_k; }

  uint32_t pixels_to_map_units(uint32_t pixels, uint32_t s = 0) const;
  int32_t map_units_to_pixels(int32_t d, uint32_t s, bool vertical);
  int32_t map_units_to_pixels(int32_t d, bool vertical) const;

  void set_orientation(int16_t a);
  int16_t orientation() const { return m_rotation; }
  void set_tilt(int16_t t);
  int16_t tilt() const { return m_tilt; }
  int32_t rotation_sin() const { return m_rs; }
  int32_t rotation_cos() const { return m_rc; }
  int32_t tilt_sin() const { return m_ts; }
  int32_t tilt_cos() const { return m_tc; }
  int32_t default_perspective() const;

  // Viewport and anchors.
  int16_t width() const { return m_width; }
  int16_t height() const { return m_height; }
  GfxPoint get_transform_center() const { return {m_ax, m_ay}; }
  GfxPoint flat_anchor() const { return {m_fx, m_fy}; }
  void set_transform_center(int32_t px, int32_t py);
  // A new viewport size with the anchor rules of binding a GGfx.
  void bind_viewport(int32_t w, int32_t h, bool had_size);
  int16_t horizon_offset() const { return m_horizon; }

  // Screen delta (dy upwards) to map delta.
  PackedGeoCoordinate delta(int32_t dx, int32_t dy) const;
  // The map point under a flat screen pixel.
  PackedGeoCoordinate flat_inverse(int32_t px, int32_t py) const;
  // Flat projection (rotated, not tilted), with `bits` fraction bits.
  GfxPoint project_flat(const PackedGeoCoordinate& p, uint32_t bits = 0) const;
  // Step 1 of the flat projection: relative to the flat anchor, unrotated.
  GfxPoint project_relative(const PackedGeoCoordinate& p, uint32_t bits) const;
  // Step 2: rotation of a relative point plus the flat anchor.
  GfxPoint rotate_relative(GfxPoint p, uint32_t bits) const;
  GfxPoint tilt_point(GfxPoint p, uint32_t bits = 0) const;
  GfxPoint untilt(GfxPoint p) const;
  // A map point to its pixel: flat, then tilted when the view is.
  GfxPoint project_point(const PackedGeoCoordinate& p) const;
  // The map point under a pixel by the inverse transforms (to rounding).
  PackedGeoCoordinate ground_point(int32_t px, int32_t py) const;
  // The map point under a pixel for any rotation and tilt, refined so that
  // it projects onto the pixel (PixelToGeo.cpp).
  void pixel_to_geo(int32_t px, int32_t py, PackedGeoCoordinate* out);
  // The ground under the corners of the screen strip [lo, hi) x [0, H),
  // grown until they project outside it.
  void strip_quadrangle(int32_t lo, int32_t hi, PackedGeoCoordinate q[4]) const;
  // A descent from m towards the map point nearest the pixel.
  PackedGeoCoordinate refine(PackedGeoCoordinate m, int32_t px, int32_t py) const;

  // Installs the callbacks of the current view and sets the horizon
  // offset from the background's sky height.
  void install_projection(int32_t sky_height);
  const ProjectionCallbacks& projection() const { return m_callbacks; }
  GPointBuffer& points() { return m_points; }

  // The visible box the callbacks test against (set by the QNode pass).
  const GGeoRect& visible_box() const { return m_visible_box; }
  void set_visible_box(const GGeoRect& box) { m_visible_box = box; }

  // GAreaView.
  PackedGeoCoordinate view_center() const override { return center(); }
  uint64_t horizontal_pixels(uint32_t extent) const override;
  int32_t view_width() const override { return m_width; }

 protected:
  uint32_t m_table[kZoomLevels] = {};
  uint32_t m_cx;
  uint32_t m_cy;
  uint32_t m_resolution;
  int32_t m_kx = 0;
  int32_t m_ky = 0;
  uint32_t m_k = 16;
  int16_t m_rotation = 0;
  int16_t m_tilt = 0;
  int32_t m_rs = 0;
  int32_t m_rc = 255;
  int32_t m_ts = 0;
  int32_t m_tc = 255;
  int16_t m_width = 0;
  int16_t m_height = 0;
  int16_t m_ax = 0, m_ay = 0;
  int16_t m_fx = 0, m_fy = 0;
  int16_t m_horizon = 0;
  uint8_t m_option_a = 0;  // set by nothing: the default perspective is 105
  uint8_t m_option_b = 0;
  GGeoRect m_visible_box;
  ProjectionCallbacks m_callbacks;
  GPointBuffer m_points;
};

// The resolution at which an extent of map units spans a number of pixels:
// all ones when the extent is not larger than the pixels.
uint32_t fit_scale(uint32_t extent, uint32_t pixels);

}  // namespace zcore

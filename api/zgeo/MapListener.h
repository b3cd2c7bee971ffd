#pragma once
// What a host implements to follow a map view: type and colour-scheme
// changes, the overview inset, place categories, objects added and removed,
// and the start, progress and end of every change of zoom level, scale,
// orientation, perspective and position. Every callback does nothing by
// default and runs on the host's thread, from inside the map call that
// caused it or from inside the map's draw. Scales are centimetres per pixel
// (not the renderer's resolution), angles whole degrees, centres without
// altitude.
#include <cstdint>

#include "zgeo/Export.h"
#include "zgeo/MapColorScheme.h"
#include "zgeo/MapOptions.h"

namespace zgeo {

class GeoCoordinates;
class MapObjectHandle;

class ZGEO_API MapListener {
 public:
  MapListener() = default;
  MapListener(const MapListener&) = default;
  MapListener& operator=(const MapListener&) = default;
  virtual ~MapListener();

  virtual void on_type_changed(MapOptions::MapType) {}
  virtual void on_colorscheme_changed(const MapColorScheme&) {}
  virtual void on_overview_show() {}
  virtual void on_overview_hide() {}
  virtual void on_pois_show(const char* /*category*/) {}
  virtual void on_pois_hide(const char* /*category*/) {}
  virtual void on_add_object(const MapObjectHandle&) {}
  virtual void on_remove_object(const MapObjectHandle&) {}
  virtual void on_zoom_level_start(uint32_t /*level*/) {}
  virtual void on_zoom_level(uint32_t /*level*/) {}
  virtual void on_zoom_level_end(uint32_t /*level*/) {}
  virtual void on_scale_start(uint32_t /*scale*/) {}
  virtual void on_scale(uint32_t /*scale*/) {}
  virtual void on_scale_end(uint32_t /*scale*/) {}
  virtual void on_orientation_start(int32_t /*degrees*/) {}
  virtual void on_orientation(int32_t /*degrees*/) {}
  virtual void on_orientation_end(int32_t /*degrees*/) {}
  virtual void on_perspective_start(int32_t /*degrees*/) {}
  virtual void on_perspective(int32_t /*degrees*/) {}
  virtual void on_perspective_end(int32_t /*degrees*/) {}
  virtual void on_move_start(const GeoCoordinates& /*centre*/) {}
  virtual void on_move(const GeoCoordinates& /*centre*/) {}
  virtual void on_move_end(const GeoCoordinates& /*centre*/) {}
};

}  // namespace zgeo

#pragma once
// A named place found by the city index or the street search: its names
// (the first one is matched against the question), the further names of
// its second name block, its position and extent, and two numbers the
// file carries without any search reading them.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/text/GString.h"
#include "mapdata/areas/GGeoArea.h"

namespace zcore {

// One name of a place, under the language code it was asked for.
struct PlaceName {
  uint32_t language = 0;
  GString text;
};

class PlaceRecord {
 public:
  PlaceRecord() = default;
  // Deletes every name of both lists and the box.
  ~PlaceRecord();
  PlaceRecord(const PlaceRecord&) = delete;
  PlaceRecord& operator=(const PlaceRecord&) = delete;

  const GVector<PlaceName*>& names() const { return m_names; }
  const GVector<PlaceName*>& second_names() const { return m_second_names; }
  // Append a new name; 0, or kGrowthFailed when the list cannot grow.
  uint32_t add_name(uint32_t language, const GString& text);
  uint32_t add_second_name(uint32_t language, const GString& text);

  void set_position(const PackedGeoCoordinate& point) { x = point.x, y = point.y; }
  // Replaces the box (the old one is deleted) by the box of the corners.
  void set_bbox(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b);
  const GGeoArea* bbox() const { return m_bbox; }
  // A box exists and its width or height is not 0.
  bool has_extent() const;
  // x or y is not 0.
  bool is_located() const { return x != 0 || y != 0; }

  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t first_attribute = 0;
  uint32_t second_attribute = 0;
  uint32_t second_block = 0;  // ".dat" offset of the second name block, 0 for none

 private:
  static uint32_t add_to(GVector<PlaceName*>& list, uint32_t language, const GString& text);

  GVector<PlaceName*> m_names;
  GVector<PlaceName*> m_second_names;
  GGeoArea* m_bbox = nullptr;
};

}  // namespace zcore

/*
 * Manages what a place owns on the heap: the names of both lists, added through one shared helper,
 * and its box. Whatever was stored is freed by the destructor.
 */
#include "search/cityindex/PlaceRecord.h"

#include "mapdata/areas/GGeoArea_bbox.h"

namespace zcore {

PlaceRecord::~PlaceRecord() {
  for (PlaceName* name : m_names) delete name;
  for (PlaceName* name : m_second_names) delete name;
  delete m_bbox;
}

uint32_t PlaceRecord::add_to(GVector<PlaceName*>& list, uint32_t language, const GString& text) {
  auto* name = new PlaceName{language, text};
  // A name the list did not take has no owner, so it is deleted here.
  if (list.push_back(name) == kGrowthFailed) {
    delete name;
    return kGrowthFailed;
  }
  return 0;
}

uint32_t PlaceRecord::add_name(uint32_t language, const GString& text) { return add_to(m_names, language, text); }

uint32_t PlaceRecord::add_second_name(uint32_t language, const GString& text) {
  return add_to(m_second_names, language, text);
}

void PlaceRecord::set_bbox(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  delete m_bbox;
  m_bbox = new GGeoArea_bbox(a, b);
}

bool PlaceRecord::has_extent() const {
  if (!m_bbox) return false;
  const GGeoRect r = m_bbox->get_rect();
  // A box flat in one direction still has an extent; only 0 in both means none.
  return r.width != 0 || r.height != 0;
}

}  // namespace zcore

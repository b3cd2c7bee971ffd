#pragma once
// Resolves TMC locations to road elements through the map data's location
// index (package 76) and the QNodes' location tables (package 32): the
// location and, for an extent, the neighbours that follow it in one
// direction. The index is made on first use and grows with the areas
// asked; decoders are made per QNode and kept once a lookup has used
// them. A failed index load switches resolution off for good.
#include <cstdint>
#include <memory>

#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"
#include "mapdata/roads/ElementId.h"
#include "traffic/location/GTmcLocationIndex.h"
#include "traffic/location/TMCLocationKey.h"

namespace zcore {

class GGeoArea;
class GMapDataManager;
class GTmcTableDecoder;

class GTmcLocationResolver {
 public:
  static constexpr uint32_t kFirstCountry = 1;
  static constexpr uint32_t kLastCountry = 15;
  static constexpr uint32_t kFirstTable = 1;
  static constexpr uint32_t kLastTable = 49;

  explicit GTmcLocationResolver(GMapDataManager* manager);
  ~GTmcLocationResolver();
  GTmcLocationResolver(const GTmcLocationResolver&) = delete;
  GTmcLocationResolver& operator=(const GTmcLocationResolver&) = delete;

  // Appends the element ids of the location and of the extent - 1 (at
  // least 0) neighbours after it in the direction (negative: the table's
  // negative direction), over the QNodes of the area: 0, or 1 when there is
  // no manager, resolution is off, the index cannot be loaded, a QNode is
  // not local while local_only is set, or the last table read could not be
  // loaded. A key whose table is kAny answers 0 with nothing appended.
  uint32_t resolve(const GGeoArea& area, const TMCLocationKey& key, uint32_t extent, bool negative,
                   GVector<ElementId>& out, bool local_only);
  // Appends the qnrs the index holds for the key, trying countries 1 to
  // 15 and tables 1 to 49 where the key has kAny.
  void find_qnodes(const TMCLocationKey& key, GVector<uint32_t>& out) const;

  bool enabled() const { return m_enabled != 0; }
  uint32_t decoder_count() const { return m_decoders.size(); }
  const GTmcLocationIndex* index() const { return m_index.get(); }

 private:
  // Looks the key up in the QNode's table with its kept decoder or a new
  // one, which is kept when the lookup found the location: 0, or 1 when
  // the table could not be loaded (or memory ran out).
  uint32_t lookup_in(uint32_t qnr, const TMCLocationKey& key, bool negative, GVector<ElementId>& out,
                     uint32_t& next_positive, uint32_t& next_negative);

  GMapDataManager* m_manager;
  SimpleHashTable m_decoders;
  std::unique_ptr<GTmcLocationIndex> m_index;
  uint8_t m_enabled = 1;
};

}  // namespace zcore

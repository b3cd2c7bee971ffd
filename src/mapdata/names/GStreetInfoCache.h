#pragma once
// A handful of street-information decoders of one operation or of a
// longer-lived reader, made through the map-data manager's decoder factory
// (not its cache) and owned here: the same street package is asked again
// and again for neighbouring segments. At most four (the capacity) are
// held; the oldest goes first.
#include <cstdint>

#include "common/containers/GList.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/names/StreetInfo.h"

namespace zcore {

class GMapDataManager;
class GStreetInfoDecoder;

class GStreetInfoCache {
 public:
  static constexpr uint8_t kCapacity = 4;

  explicit GStreetInfoCache(GMapDataManager* manager) : m_manager(manager) {}
  // Releases every decoder held.
  ~GStreetInfoCache();
  GStreetInfoCache(const GStreetInfoCache&) = delete;
  GStreetInfoCache& operator=(const GStreetInfoCache&) = delete;

  void clear();

  // The held decoder of (qnr, package), or a new one (after dropping the
  // oldest while the capacity is reached); null when the factory
  // makes none or it is no street-information decoder. The cache keeps it.
  GStreetInfoDecoder* get_decoder(uint32_t qnr, uint32_t package);

  // The street information of the segment (index_word, qnr): the name and
  // flags always, the items `want` asks for (kWantTexts, kWantHouseNumbers,
  // kWantAreas). The street-info package is byte 2 of the segment package's
  // table entry, read from the node at that package's level that contains
  // the segment's node. 0; 1 when the segment's package has no street
  // information (a byte above 119), the package or its decoder is missing,
  // or the segment is not in it; a wanted item's failure status.
  Status get_street_info(uint32_t index_word, uint32_t qnr, StreetInfo& info, uint32_t want);
  // The same, positioned on the first segment of the segment's street.
  Status get_street_info_of(const ElementId& id, StreetInfo& info, uint32_t want);

  uint32_t count() const { return m_decoders.size(); }

 private:
  // The decoder that describes the segment, or null.
  GStreetInfoDecoder* decoder_of(const ElementId& id);

  GMapDataManager* m_manager;
  uint8_t m_capacity = kCapacity;
  GList<GStreetInfoDecoder*> m_decoders;  // oldest first
};

}  // namespace zcore

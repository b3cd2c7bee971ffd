#pragma once
// The polyline items of a package, decoded once: points of every item in
// one array, per item its point range and flags, and (in the subclasses
// that read them) its element id.
//
// This class reads the packages whose items carry no ids (3, 7, 50, 84, 85,
// 100 to 103): an Elias-gamma item count, the two Rice parameters (5 bits
// each) and one Rice polyline per item, from the centre of the node's tile.
// A package that does not fit its bytes is refused (kCorruptRecord) and
// leaves the decoder empty.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/decoders/GRicePolylineDecoder.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/decoders/PackageContext.h"
#include "mapdata/roads/SegmentPart.h"

namespace zcore {

class GSegmentNoIdDecoder : public GCachedDecoder {
 public:
  // get_element_parts: the element has no item here.
  static constexpr Status kNoSuchElement = 0x38000002;

  explicit GSegmentNoIdDecoder(const PackageContext& context, GMapDataManager* manager = nullptr)
      : GCachedDecoder(context.qnr, context.package, manager), m_context(context) {}

  // Reads the package at the reader's position: 0, kCorruptRecord or
  // kOutOfMemory (or a name block's status in the highway decoder). On
  // failure the decoder holds no items.
  Status decode(GBitReader& r) override;

  const PackageContext& context() const { return m_context; }
  uint32_t item_count() const { return m_items.size(); }

  // Item i's points (count in *count), null when i is not below the count.
  const PackedGeoCoordinate* points(uint32_t i, uint32_t* count) const;
  uint8_t flags(uint32_t i) const { return i < m_items.size() ? m_items[i].flags : 0; }
  // Item i's element id; null without ids or when i is not below the count.
  const ElementId* element_id(uint32_t i) const { return i < m_ids.size() ? m_ids.at_ptr(i) : nullptr; }
  bool has_ids() const { return !m_ids.empty(); }

  // Copies item i's points and flags into out: 0; 2 when i is not below the
  // item count; kOutOfMemory.
  Status get_polyline(uint32_t i, SegmentPart& out) const;

  // Appends one part per item of the element (compared by segment: bits 21
  // to 23 of the index word do not count), in item order: 0;
  // kNoSuchElement when it has none; 1 when the decoder holds no ids;
  // kOutOfMemory (parts keeps what it had).
  Status get_element_parts(const ElementId& id, GVector<SegmentPart>& parts) const;

 protected:
  struct Item {
    uint32_t first = 0;  // index of its first point in m_points
    uint32_t count = 0;
    uint8_t flags = 0;
  };

  // An Elias-gamma item count that can fit in the bits left (each item
  // takes at least min_item_bits), or 0.
  static uint32_t read_gamma_count(GBitReader& r, uint64_t min_item_bits);
  // The two Rice parameters (5 bits each): the decoder of the node's
  // polylines.
  GRicePolylineDecoder read_rice_parameters(GBitReader& r) const;
  // Appends one item of a Rice polyline with the given flags.
  Status read_rice_item(GBitReader& r, const GRicePolylineDecoder& polylines, uint8_t flags);
  // Flag bit 0 of item i: its id has the node's qnr and differs from the
  // id of the item before.
  uint8_t start_flag(uint32_t i) const;
  // Empties everything after a failed decode; answers s.
  Status fail(Status s);

  PackageContext m_context;
  GVector<PackedGeoCoordinate> m_points;
  GVector<Item> m_items;
  GVector<ElementId> m_ids;
};

}  // namespace zcore

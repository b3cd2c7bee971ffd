#pragma once
// The street table's entry of one road element in a frame (key: the
// element id's index word and qnr): marks of the route layers, the
// attribute word of the street-attribute layer (16: drawn dashed), the
// element's pieces from every QNode it crosses, and its first map point.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/ElementId.h"
#include "render/layers/roads/StreetPiece.h"

namespace zcore {

struct street_poly_entry_t : SimpleHashTable::Entry {
  static constexpr uint32_t kOnRoute = 1;
  static constexpr uint32_t kNotOnRoute = 2;
  static constexpr uint16_t kDashed = 16;

  street_poly_entry_t(const ElementId& id, const PackedGeoCoordinate& first)
      : Entry(id.index_word, id.qnr), first_point(first) {}
  ~street_poly_entry_t() override {
    for (StreetPiece* p : pieces) StreetPiece::free(p);
  }

  uint32_t flags = 0;
  uint16_t attributes = 0;
  GVector<StreetPiece*> pieces;
  PackedGeoCoordinate first_point;
};

}  // namespace zcore

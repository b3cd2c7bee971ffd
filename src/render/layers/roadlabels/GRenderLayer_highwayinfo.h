#pragma once
// The highway-info layers (type codes 5 and 15): they walk the
// street-information records of each QNode, find each record's element in
// the frame's street table, hand both to on_info_record and place a
// road-number label for a record with a route name whose element has
// pieces. Their own on_info_record does nothing.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

struct StreetInfo;
struct street_poly_entry_t;

class GRenderLayer_highwayinfo : public GRenderLayer {
 public:
  explicit GRenderLayer_highwayinfo(uint32_t code) : m_code(code) {}

  uint32_t get_kind() const override { return kLayerKindHighwayInfo; }
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  // entry is null when the record's element has none.
  virtual void on_info_record(GMapRenderer& /*renderer*/, street_poly_entry_t* /*entry*/,
                              const StreetInfo& /*record*/) {}

  uint32_t code() const { return m_code; }

 protected:
  uint32_t m_code;
};

}  // namespace zcore

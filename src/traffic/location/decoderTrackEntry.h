#pragma once
// A QNode's location-table decoder kept by the resolver, keyed by (qnr, 0);
// the entry owns the decoder.
#include <cstdint>
#include <memory>

#include "common/containers/SimpleHashTable.h"
#include "traffic/location/GTmcTableDecoder.h"

namespace zcore {

class decoderTrackEntry : public SimpleHashTable::Entry {
 public:
  decoderTrackEntry(uint32_t qnr, std::unique_ptr<GTmcTableDecoder> d) : Entry(qnr, 0), decoder(std::move(d)) {}

  std::unique_ptr<GTmcTableDecoder> decoder;
};

}  // namespace zcore

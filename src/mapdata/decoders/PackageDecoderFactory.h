#pragma once
// The engine's decoder maker, which the map-data manager's decoder factory
// uses unless another one is installed (set_decoder_maker): an empty
// decoder of the class that reads (package id, format version), set up with
// the manager's header 0 (option bytes), package table (shift) and map text
// encoding. Null when memory runs out.
#include <cstdint>

#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/decoders/PackageContext.h"

namespace zcore {

GCachedDecoder* make_package_decoder(GMapDataManager* manager, uint32_t qnr, uint32_t package_id,
                                     uint32_t format_version);

// The same from a context (manager may be null).
GCachedDecoder* make_package_decoder(const PackageContext& context, GMapDataManager* manager);

}  // namespace zcore

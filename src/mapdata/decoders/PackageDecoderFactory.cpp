/*
 * Turns a package id and format version into a new, still empty decoder. One overload gathers a
 * context from the manager and passes it to the other, which picks the class through
 * choose_decoder. The caller still has to run decode on the result.
 */
#include "mapdata/decoders/PackageDecoderFactory.h"

#include <new>

#include "common/threads/MutexLock.h"
#include "mapdata/decoders/DecoderChoice.h"
#include "mapdata/exits/ExitDecoder4.h"
#include "mapdata/exits/ExitDecoder5.h"
#include "mapdata/decoders/GHighwaySegmentDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/decoders/GSegmentDecoder4Older.h"
#include "mapdata/names/GStreetInfoDecoder.h"
#include "mapdata/names/MapTextEncoding.h"

namespace zcore {

GCachedDecoder* make_package_decoder(const PackageContext& c, GMapDataManager* manager) {
  switch (choose_decoder(c.package, c.format_version)) {
    case DecoderKind::kPolylines: return new (std::nothrow) GSegmentNoIdDecoder(c, manager);
    case DecoderKind::kSegments: return new (std::nothrow) GSegmentDecoder(c, manager);
    case DecoderKind::kOlderSegments: return new (std::nothrow) GSegmentDecoder4Older(c, manager);
    case DecoderKind::kHighwaySegments: return new (std::nothrow) GHighwaySegmentDecoder(c, manager);
    case DecoderKind::kStreetInfo: return new (std::nothrow) GStreetInfoDecoder(c, manager);
    case DecoderKind::kExits4: return new (std::nothrow) ExitDecoder4(c, manager);
    case DecoderKind::kExits5: return new (std::nothrow) ExitDecoder5(c, manager);
  }
  // Reached only when the choice matches none of the cases, so callers get null here as they do
  // when an allocation fails.
  return nullptr;
}

GCachedDecoder* make_package_decoder(GMapDataManager* manager, uint32_t qnr, uint32_t package_id,
                                     uint32_t format_version) {
  PackageContext c;
  if (manager) {
    // Header 0 and the table as they stand now, read under the lock that
    // guards their replacement.
    MutexLock lock(&manager->lookup_mutex());
    const GPackageTable table = manager->package_table(false);
    c = PackageContext::make(manager->get_main_header(), &table, qnr, package_id);
  } else {
    c = PackageContext::make(nullptr, nullptr, qnr, package_id);
  }
  // The caller's version replaces the one from header 0, so the class chosen and the context the
  // decoder keeps agree on the layout. The lock is already released here, which works because the
  // context holds plain values and no pointer to header or table.
  c.format_version = format_version;
  c.encoding = map_text_encoding();
  return make_package_decoder(c, manager);
}

}  // namespace zcore

/*
 * Fills a decoder's settings from two sources that may each be null: the shift comes from the
 * package table, the version, options and encoding from header 0.
 */
#include "mapdata/decoders/PackageContext.h"

#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/container/GPackageTable.h"

namespace zcore {

PackageContext PackageContext::make(const GMapDataHeader* header0, const GPackageTable* table, uint32_t qnr,
                                    uint32_t package) {
  PackageContext c;
  c.qnr = qnr;
  c.package = package;
  // The id is tested before the lookup, so ids beyond the table never reach it.
  c.shift = table && package < GPackageTable::kPackageCount ? table->shift(package) : 0;
  if (!header0) {
    c.format_version = kVersionWithoutHeader;
    return c;
  }
  c.format_version = header0->format_version;
  c.option15 = header0->option15;
  c.option17 = header0->option17;
  c.option19 = header0->option19;
  c.encoding = header0->text_encoding;
  return c;
}

}  // namespace zcore

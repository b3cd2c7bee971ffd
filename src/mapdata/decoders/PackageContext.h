#pragma once
// What a package decoder needs to know besides the package's bytes: the
// node and package it decodes, the format version and option bytes of
// header 0, the package's coordinate shift and the text encoding of the
// map data.
#include <cstdint>

#include "common/text/TextEncoding.h"

namespace zcore {

class GMapDataHeader;
class GPackageTable;

struct PackageContext {
  // The format version readers assume when no dataset header exists.
  static constexpr uint32_t kVersionWithoutHeader = 40001;
  // From this version on packages use the Rice-coded layouts.
  static constexpr uint32_t kRiceLayoutVersion = 50000;

  uint32_t qnr = 0;
  uint32_t package = 0;
  uint32_t format_version = 65535;
  uint32_t shift = 0;                 // byte 1 of the package's table entry
  uint8_t option15 = 255;             // header tag 15: street-information layout
  uint8_t option17 = 255;             // header tag 17: flag bits of the older segment packages
  uint8_t option19 = 0;               // header tag 19: above 1, exits carry direction texts
  TextEncoding encoding = kEncodingLatin1;

  bool rice_layout() const { return format_version >= kRiceLayoutVersion; }

  // The context of (qnr, package) under header 0 (null: none, so version
  // 40001 and the defaults of absent tags) and the package table (null:
  // shift 0). Packages of 120 and more have shift 0.
  static PackageContext make(const GMapDataHeader* header0, const GPackageTable* table, uint32_t qnr,
                             uint32_t package);
};

}  // namespace zcore

#pragma once
// The package table of a dataset: one four-byte entry per package id 0 to
// 119. Byte 0 is the quad-tree level at which the package's nodes carry it,
// byte 1 the coordinate shift of its point decoders, byte 2 the id of its
// companion (street-information) package (120 or more: none), byte 3 is
// always 0xFF. A package the dataset lacks has 0xFF in all four bytes.
#include <cstdint>

namespace zcore {

struct GPackageInfo {
  uint8_t level = 0xFF;
  uint8_t shift = 0xFF;
  uint8_t companion = 0xFF;
  uint8_t reserved = 0xFF;

  bool operator==(const GPackageInfo&) const = default;
};

class GPackageTable {
 public:
  static constexpr uint32_t kPackageCount = 120;
  // Package 14's entry after every table read.
  static constexpr GPackageInfo kPackage14 = {2, 0, 0, 0xFF};

  // Every entry 0xFF.
  void reset();
  // Sets bytes 0 to 2 of a package's entry (byte 3 stays 0xFF); ids of
  // 120 and more are ignored.
  void set(uint32_t id, uint8_t level, uint8_t shift, uint8_t companion);

  // The entry of a package; ids of 120 and more read as absent (0xFF).
  GPackageInfo entry(uint32_t id) const;
  uint8_t level(uint32_t id) const { return entry(id).level; }
  uint8_t shift(uint32_t id) const { return entry(id).shift; }
  uint8_t companion(uint32_t id) const { return entry(id).companion; }
  bool has(uint32_t id) const { return !(entry(id) == GPackageInfo{}); }

  bool operator==(const GPackageTable&) const = default;

 private:
  GPackageInfo m_entries[kPackageCount];
};

}  // namespace zcore

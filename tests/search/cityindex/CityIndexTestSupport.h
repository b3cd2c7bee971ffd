#pragma once
// Test support of the city index tests: raw files, packed bytes, the paths
// of an area in a temporary directory and record texts as UTF-8.
#include <cstdint>
#include <string>
#include <vector>

#include "common/files/GFile.h"
#include "search/cityindex/CityIndexFiles.h"
#include "search/cityindex/PackedNumber.h"
#include "search/cityindex/PlaceRecord.h"
#include "support/TempDir.h"
#include "support/WideText.h"

namespace zgeo_test {

inline std::vector<uint8_t> packed(std::initializer_list<uint32_t> values) {
  std::vector<uint8_t> out;
  for (uint32_t v : values) {
    uint8_t digits[zcore::kPackedNumberMaxBytes];
    const uint32_t n = zcore::encode_packed_number(v, digits);
    out.insert(out.end(), digits, digits + n);
  }
  return out;
}

inline void append(std::vector<uint8_t>& a, const std::vector<uint8_t>& b) { a.insert(a.end(), b.begin(), b.end()); }
inline void append(std::vector<uint8_t>& a, const std::string& b) { a.insert(a.end(), b.begin(), b.end()); }

// Opens a file of the directory read-only (the test fails when it cannot).
inline void open_read_only(zcore::GFile& file, const TempDir& dir, const std::string& name) {
  ASSERT_EQ(file.open(dir.u16(name).c_str(), zcore::GFile::kOpenReadOnly), 0u) << name;
}

inline zcore::CityIndexFiles area_files(const TempDir& dir, const std::string& key) {
  return zcore::city_index_files(zcore::GString(dir.u16().c_str()), zcore::GString(TempDir::widen(key).c_str()));
}

inline std::vector<std::string> first_names(const zcore::GVector<zcore::PlaceRecord*>& records) {
  std::vector<std::string> out;
  for (const zcore::PlaceRecord* r : records) out.push_back(r->names().empty() ? "<none>" : u8(r->names()[0]->text.c_str()));
  return out;
}

}  // namespace zgeo_test

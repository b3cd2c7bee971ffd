#pragma once
// The header of a map-data container (".cdt"): a 24-bit body length H at
// offset 0, then H bytes of tag-length-value fields (tag 1 byte, length 2
// bytes little-endian, value). The root node record follows at H + 3. The
// disk cache keeps a copy of the online header in "CachedatHeader.cdt" in
// the cache root: a 32-bit length H and the H body bytes.
//
// Parsing is bounded: a field is read only from its own value, and a value
// shorter than its tag needs leaves that tag's default. A field whose head
// or value runs past the end of the body ends the walk: the fields before
// it are kept and the parse answers kBrokenRecord.
#include <cstdint>

#include "common/text/GString.h"
#include "common/core/Status.h"
#include "common/text/TextEncoding.h"
#include "mapdata/container/GPackageTable.h"

namespace zcore {

class GFile;
class GMapDataManager;

class GMapDataHeader {
 public:
  static constexpr uint32_t kNoFormatVersion = 65535;
  static constexpr const char* kCacheHeaderName = "CachedatHeader.cdt";

  explicit GMapDataHeader(GMapDataManager* manager = nullptr);
  ~GMapDataHeader();
  GMapDataHeader(const GMapDataHeader&) = delete;
  GMapDataHeader& operator=(const GMapDataHeader&) = delete;

  // Reads the 3-byte length at offset 0 and the body, keeps the body and
  // parses it. File errors are answered as the file gives them (a body
  // longer than the file: 0x4000001C, before anything is allocated); then
  // the parse result.
  Status read_header(GFile& file);
  // Replaces the body with a copy of size bytes and parses it; the total
  // size becomes size + 3.
  Status assign(const uint8_t* body, uint32_t size);
  // Resets every field to its default and parses the held body: 0, or
  // kBrokenRecord when a field runs past the body's end.
  Status parse();

  // "CachedatHeader.cdt" under the cache root. Reading replaces the body
  // and parses it; writing does nothing (0) when no body is held.
  Status read_cache_header(const GString& root);
  Status write_cache_header(const GString& root) const;

  GMapDataManager* manager() const { return m_manager; }
  const uint8_t* raw_bytes() const { return m_raw; }
  uint32_t raw_size() const { return m_raw_size; }

  // Parsed fields, by tag; each holds its default while its tag is absent.
  uint32_t total_size = 3;  // H + 3: the offset of the root record
  GString text1;            // tag 1
  GString text38;           // tag 38
  GString text2;            // tag 2
  GString code37;           // tag 37: two characters
  uint32_t values4[8] = {};  // tag 4, 0 where its mask bit is clear
  uint32_t stamp[2] = {};    // tag 7
  // Tag 3: the dataset's bounding box, origin and size in map units.
  uint32_t origin_x = 0;
  uint32_t origin_y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t value5 = 0;                            // tag 5
  uint32_t format_version = kNoFormatVersion;    // tag 6
  uint8_t record_layout = 255;  // tag 8: address records use the newer layout from 5 on
  uint8_t option9 = 255;        // tag 9
  uint8_t option10 = 255;       // tag 10
  uint32_t value12 = 0;         // tag 12
  uint32_t value49 = 0;         // tag 49
  GPackageTable packages;       // tag 13 (package 14 forced to 2, 0, 0)
  TextEncoding text_encoding = kEncodingLatin1;  // tag 14: UTF-8 only for exactly "UTF-8"
  uint8_t option19 = 0;    // tag 19: above 1, exits carry an extra text list
  uint8_t option15 = 255;  // tag 15
  uint8_t option16 = 255;  // tag 16: version of the street-attribute records
  uint8_t option17 = 255;  // tag 17: per-item flag bits of the older segment packages
  uint8_t option22 = 0;    // tag 22
  uint8_t option21 = 0;    // tag 21
  uint8_t option48 = 0;    // tag 48
  uint8_t option50 = 0;    // tag 50
  uint32_t pair18[2] = {};  // tag 18
  uint32_t option34 = 0;    // tag 34, widened
  uint32_t option35 = 0;    // tag 35, widened

  // Set while the online header is being fetched.
  bool fetch_pending = false;

 private:
  // Reads the body of `length` bytes that follows a length prefix of
  // `prefix` bytes at the file's position, keeps it and parses it.
  Status read_body(GFile& file, uint32_t length, uint32_t prefix);
  void reset_fields();
  void parse_field(uint8_t tag, const uint8_t* value, uint32_t length);
  // The fields of the one-byte, 4-byte and two-word tags, or null.
  uint8_t* byte_slot(uint8_t tag);
  uint32_t* word_slot(uint8_t tag);
  uint32_t* pair_slot(uint8_t tag);
  void parse_package_table(const uint8_t* value, uint32_t length);
  // Takes ownership of a mem_alloc block.
  void replace_raw(uint8_t* bytes, uint32_t size);

  GMapDataManager* m_manager;
  uint8_t* m_raw = nullptr;
  uint32_t m_raw_size = 0;
};

}  // namespace zcore

/*
 * Loads a container header from a dataset file, a memory block or the cached copy and turns its
 * body into fields. Each source ends in replace_raw followed by parse, so the raw bytes and the
 * fields describe the same body. The walk in parse hands each value to parse_field, which tries
 * the slot lookups for fixed-size tags before the special cases. write_cache_header saves the raw
 * bytes, not the fields, so skipped tags survive in the cached copy.
 */
#include "mapdata/container/GMapDataHeader.h"

#include <cstring>

#include "common/containers/BitArray.h"
#include "common/coding/GBitReader.h"
#include "common/files/GFile.h"
#include "common/memory/Mem.h"
#include "mapdata/cache/RootFilePath.h"

namespace zcore {
namespace {

// The top byte is made unsigned before its shift, because a promoted int would overflow from 0x80
// upwards.
uint32_t le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// n one-byte characters widened as Latin-1.
GString latin1_text(const uint8_t* p, uint32_t n) {
  if (n == 0) return GString(u"");
  GVector<char16_t> units;
  if (units.resize(n) == kGrowthFailed) return GString();
  for (uint32_t i = 0; i < n; ++i) units[i] = p[i];
  return GString(units.data(), n);
}

}  // namespace

GMapDataHeader::GMapDataHeader(GMapDataManager* manager) : m_manager(manager) {}

GMapDataHeader::~GMapDataHeader() { mem_free(&m_raw); }

// Frees the previous body, so bytes must not point into it. The 3 stands for the container's own
// length prefix, even when the body came from the cached copy with its 4-byte prefix: 100 body
// bytes give a total_size of 103.
void GMapDataHeader::replace_raw(uint8_t* bytes, uint32_t size) {
  mem_free(&m_raw);
  m_raw = bytes;
  m_raw_size = size;
  total_size = size + 3;
}

Status GMapDataHeader::read_body(GFile& file, uint32_t length, uint32_t prefix) {
  // The file must hold the whole body before it is allocated.
  uint32_t file_size = 0;
  Status s = file.size(&file_size);
  if (s != kOk) return s;
  // Summed in 64 bits because a damaged length could wrap: 4 + 0xFFFFFFFF would be 3 in 32 bits
  // and pass the check.
  if (uint64_t{prefix} + length > file_size) return kEndOfFile;
  uint8_t* body = nullptr;
  s = mem_alloc(length, &body);
  if (s != kOk) return s;
  if (length > 0) s = file.read(body, length);
  if (s != kOk) {
    mem_free(&body);
    return s;
  }
  // Reached only with a fully read body; after an earlier failure the previous bytes and fields
  // are still in place.
  replace_raw(body, length);
  return parse();
}

Status GMapDataHeader::read_header(GFile& file) {
  Status s = file.seek(0, 0);
  if (s != kOk) return s;
  uint32_t length = 0;
  s = file.read_u24(&length);
  if (s != kOk) return s;
  return read_body(file, length, 3);
}

// The copy is finished before replace_raw frees the old block, so body may point into the bytes
// held now.
Status GMapDataHeader::assign(const uint8_t* body, uint32_t size) {
  uint8_t* copy = nullptr;
  Status s = mem_alloc(size, &copy);
  if (s != kOk) return s;
  if (size > 0) std::memcpy(copy, body, size);
  replace_raw(copy, size);
  return parse();
}

// Leaves total_size alone, since it follows the raw body and not a tag, and fetch_pending, which
// is not parsed. A new field needs its default here, or a second parse would keep the old value.
void GMapDataHeader::reset_fields() {
  text1.clear();
  text38.clear();
  text2.clear();
  code37.clear();
  for (uint32_t& v : values4) v = 0;
  stamp[0] = stamp[1] = 0;
  origin_x = origin_y = width = height = 0;
  value5 = 0;
  format_version = kNoFormatVersion;
  record_layout = option9 = option10 = 255;
  value12 = value49 = 0;
  packages.reset();
  text_encoding = kEncodingLatin1;
  option19 = 0;
  option15 = option16 = option17 = 255;
  option22 = option21 = option48 = option50 = 0;
  pair18[0] = pair18[1] = 0;
  option34 = option35 = 0;
}

Status GMapDataHeader::parse() {
  reset_fields();
  const uint32_t size = m_raw_size;
  uint32_t pos = 0;
  while (pos < size) {
    if (size - pos < 3) return kBrokenRecord;
    const uint8_t tag = m_raw[pos];
    // Bytes 03 10 00 give tag 3 with 16 value bytes.
    const uint32_t length = m_raw[pos + 1] | m_raw[pos + 2] << 8;
    pos += 3;
    // Compared with the remainder, which cannot wrap because pos never passes size. In a 10-byte
    // body with pos at 3, a length of 7 fits and 8 is broken.
    if (length > size - pos) return kBrokenRecord;
    parse_field(tag, m_raw + pos, length);
    pos += length;
  }
  return kOk;
}

// Only picks the destination; parse_field checks the length before writing through the pointer.
uint8_t* GMapDataHeader::byte_slot(uint8_t tag) {
  switch (tag) {
    case 8: return &record_layout;
    case 9: return &option9;
    case 10: return &option10;
    case 15: return &option15;
    case 16: return &option16;
    case 17: return &option17;
    case 19: return &option19;
    case 21: return &option21;
    case 22: return &option22;
    case 48: return &option48;
    case 50: return &option50;
    default: return nullptr;
  }
}

uint32_t* GMapDataHeader::word_slot(uint8_t tag) {
  switch (tag) {
    case 5: return &value5;
    case 6: return &format_version;
    case 12: return &value12;
    case 49: return &value49;
    default: return nullptr;
  }
}

uint32_t* GMapDataHeader::pair_slot(uint8_t tag) {
  switch (tag) {
    case 7: return stamp;
    case 18: return pair18;
    default: return nullptr;
  }
}

// For the slot tags a longer value is accepted and its extra bytes ignored, while a shorter one
// leaves the field untouched. When such a tag repeats, the last value that is long enough wins.
void GMapDataHeader::parse_field(uint8_t tag, const uint8_t* v, uint32_t length) {
  if (uint8_t* b = byte_slot(tag)) {
    if (length >= 1) *b = v[0];
    return;
  }
  if (uint32_t* w = word_slot(tag)) {
    if (length >= 4) *w = le32(v);
    return;
  }
  if (uint32_t* pair = pair_slot(tag)) {
    if (length >= 8) {
      pair[0] = le32(v);
      pair[1] = le32(v + 4);
    }
    return;
  }
  switch (tag) {
    case 1:  // count byte, then that many characters
      // Testing length first keeps length - 1 from wrapping on an empty value. A count of 5 needs
      // a length of at least 6.
      if (length >= 1 && length - 1 >= v[0]) text1 = latin1_text(v + 1, v[0]);
      break;
    case 2:  // 2-byte count of which the low byte counts, then the characters
      if (length >= 2 && length - 2 >= v[0]) text2 = latin1_text(v + 2, v[0]);
      break;
    case 3:
      if (length >= 16) {
        origin_x = le32(v);
        origin_y = le32(v + 4);
        // The value stores two corners, so the size is their difference: 1000 to 1500 gives 500.
        // Unsigned arithmetic also handles a box across zero, as 0xFFFFFFF6 to 20 gives 30.
        width = le32(v + 8) - origin_x;
        height = le32(v + 12) - origin_y;
      }
      break;
    case 4:  // mask byte, then one value per set bit, bit 0 first
      read_masked_words(v, length, values4);
      break;
    case 13:
      parse_package_table(v, length);
      break;
    case 14:  // count byte, then the encoding's name
      if (length >= 1 && length - 1 >= v[0]) {
        // The count of 5 is tested first, so memcmp stays inside the characters already checked
        // against length.
        const bool utf8 = v[0] == 5 && std::memcmp(v + 1, "UTF-8", 5) == 0;
        text_encoding = utf8 ? kEncodingUtf8 : kEncodingLatin1;
      }
      break;
    case 34:  // option bytes kept widened
      if (length >= 1) option34 = v[0];
      break;
    case 35:
      if (length >= 1) option35 = v[0];
      break;
    case 37:
      if (length >= 2) code37 = latin1_text(v, 2);
      break;
    case 38:
      text38 = latin1_text(v, length);
      break;
    default:  // tag 11 and every tag not listed: skipped
      break;
  }
}

// Elias-gamma k, then entries of four Rice(k) codes (package id, bytes 0 to
// 2) while fewer than 8 x (length - 1) bits of the value were read. An entry
// that does not end within the value is dropped and ends the table; ids of
// 120 and more are dropped. Package 14 is (2, 0, 0) after every table.
void GMapDataHeader::parse_package_table(const uint8_t* v, uint32_t length) {
  GBitReader bits(v, length);
  const uint32_t k = bits.read_gamma();
  // A length of 10 gives 72: an entry may start at bit 71 but not at 72. An empty value gives 0,
  // so the loop is skipped.
  const uint32_t limit = length >= 1 ? 8 * (length - 1) : 0;
  while (!bits.overrun() && bits.position() < limit) {
    const uint32_t id = bits.read_rice(k);
    const uint32_t b0 = bits.read_rice(k);
    const uint32_t b1 = bits.read_rice(k);
    const uint32_t b2 = bits.read_rice(k);
    if (bits.overrun()) break;
    packages.set(id, static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2));
  }
  // Set after the loop so that an entry 14 in the data cannot override it. Without tag 13 this
  // never runs.
  const GPackageInfo p14 = GPackageTable::kPackage14;
  packages.set(14, p14.level, p14.shift, p14.companion);
}

Status GMapDataHeader::read_cache_header(const GString& root) {
  GFile file;
  Status s = file.open(root_file_path(root, kCacheHeaderName).c_str(), GFile::kOpenReadOnly);
  if (s != kOk) return s;
  uint32_t length = 0;
  s = file.read_u32(&length);
  if (s != kOk) return s;
  // The prefix is 4 here because the cached copy starts with a 32-bit length, unlike the
  // container's 24-bit one.
  return read_body(file, length, 4);
}

Status GMapDataHeader::write_cache_header(const GString& root) const {
  if (!m_raw) return kOk;
  GFile file;
  Status s = file.open(root_file_path(root, kCacheHeaderName).c_str(), GFile::kOpenTruncate);
  if (s != kOk) return s;
  // If the body write then stops part way, this length exceeds what the file holds, and a later
  // read_body answers kEndOfFile.
  s = file.write_le(m_raw_size, 4);
  if (s != kOk) return s;
  return file.write(m_raw, m_raw_size);
}

}  // namespace zcore

/*
 * Loads a header made of tagged records, keeps its raw bytes and decodes them into fields. The
 * body comes from a map file (3-byte length prefix), a cache file (4-byte prefix) or the caller's
 * memory; each path ends in replace_raw and then parse, which resets the fields and hands the
 * records to parse_field one by one. The cache file is written from the raw bytes, so records that
 * parsing skips are kept in it.
 */
#include "mapdata/GMapDataHeader.h"

#include <bit>
#include <cstring>

#include "common/GBitReader.h"
#include "common/GFile.h"
#include "common/Mem.h"
#include "mapdata/RootFilePath.h"

namespace zcore {
namespace {

uint32_t le32(const uint8_t* p) {
  // The top byte is made unsigned before its shift, so it cannot land in an int's sign bit. Bytes
  // 01 02 00 00 give 513.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// n one-byte characters widened as Latin-1.
GString latin1_text(const uint8_t* p, uint32_t n) {
  if (n == 0) return GString(u"");
  GVector<char16_t> units;
  // A failed allocation gives a default GString; the parser is not told.
  if (units.resize(n) == kGrowthFailed) return GString();
  for (uint32_t i = 0; i < n; ++i) units[i] = p[i];
  return GString(units.data(), n);
}

// Reads count body bytes into a new block (null for count 0); the caller
// owns it. File errors as the file gives them.
Status read_block(GFile& file, uint32_t count, uint8_t** out) {
  *out = nullptr;
  uint8_t* bytes = nullptr;
  Status s = mem_alloc(count, &bytes);
  if (s != kOk) return s;
  if (count > 0) s = file.read(bytes, count);
  if (s != kOk) {
    // The block is freed here because the caller sees only a null pointer on failure.
    mem_free(&bytes);
    return s;
  }
  *out = bytes;
  return kOk;
}

// 0x4000001C unless the file holds `needed` bytes (counted from offset 0).
Status check_file_holds(GFile& file, uint64_t needed) {
  uint32_t size = 0;
  Status s = file.size(&size);
  if (s != kOk) return s;
  return needed <= size ? kOk : kEndOfFile;
}

}  // namespace

GMapDataHeader::GMapDataHeader(GMapDataManager* manager) : m_manager(manager) {}

GMapDataHeader::~GMapDataHeader() { mem_free(&m_raw); }

// Takes ownership of bytes, which must not be the current m_raw, since that is freed first.
// total_size adds the map file's 3-byte length prefix: a 100-byte body gives 103.
void GMapDataHeader::replace_raw(uint8_t* bytes, uint32_t size) {
  mem_free(&m_raw);
  m_raw = bytes;
  m_raw_size = size;
  total_size = size + 3;
}

Status GMapDataHeader::read_header(GFile& file) {
  Status s = file.seek(0, 0);
  if (s != kOk) return s;
  uint32_t length = 0;
  s = file.read_u24(&length);
  if (s != kOk) return s;
  // Checked before allocating, so a length of 0xFFFFFF in a short file ends in kEndOfFile and not
  // in a 16 MB request. Up to replace_raw, a failure leaves the earlier header and its fields in
  // place.
  s = check_file_holds(file, uint64_t{length} + 3);
  if (s != kOk) return s;
  uint8_t* body = nullptr;
  s = read_block(file, length, &body);
  if (s != kOk) return s;
  replace_raw(body, length);
  return parse();
}

Status GMapDataHeader::assign(const uint8_t* body, uint32_t size) {
  uint8_t* copy = nullptr;
  Status s = mem_alloc(size, &copy);
  if (s != kOk) return s;
  // The copy is made before replace_raw frees the old block, so body may point into the current
  // raw bytes.
  if (size > 0) std::memcpy(copy, body, size);
  replace_raw(copy, size);
  return parse();
}

// Runs before every parse, so a tag absent from the new header does not keep the previous header's
// value.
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

// A record is a tag byte, a 2-byte little-endian length and the value. Bytes 06 04 00 03 00 00 00
// set format_version to 3 and move pos on by 7. On kBrokenRecord the fields decoded so far keep
// their values.
Status GMapDataHeader::parse() {
  reset_fields();
  const uint32_t size = m_raw_size;
  uint32_t pos = 0;
  while (pos < size) {
    if (size - pos < 3) return kBrokenRecord;
    const uint8_t tag = m_raw[pos];
    const uint32_t length = m_raw[pos + 1] | m_raw[pos + 2] << 8;
    pos += 3;
    // Compared with the bytes left, which cannot wrap because pos never exceeds size.
    if (length > size - pos) return kBrokenRecord;
    parse_field(tag, m_raw + pos, length);
    pos += length;
  }
  return kOk;
}

// A value too short for its tag is ignored without an error: the field stays as it was and parse
// goes on with the next record.
void GMapDataHeader::parse_field(uint8_t tag, const uint8_t* v, uint32_t length) {
  switch (tag) {
    case 1:  // count byte, then that many characters
      // The length >= 1 test comes first because length - 1 would wrap for an empty value.
      if (length >= 1 && length - 1 >= v[0]) text1 = latin1_text(v + 1, v[0]);
      break;
    case 2:  // 2-byte count of which the low byte counts, then the characters
      if (length >= 2 && length - 2 >= v[0]) text2 = latin1_text(v + 2, v[0]);
      break;
    case 3:
      if (length >= 16) {
        origin_x = le32(v);
        origin_y = le32(v + 4);
        // The last two numbers are the opposite corner. Unsigned subtraction also works across
        // zero: edges -10 and 20 give 30.
        width = le32(v + 8) - origin_x;
        height = le32(v + 12) - origin_y;
      }
      break;
    case 4: {  // mask byte, then one value per set bit, bit 0 first
      if (length < 1) break;
      const uint32_t mask = v[0];
      // Mask 0x05 needs 8 more bytes, which go to values4[0] and values4[2]; the other six become
      // 0.
      if (length - 1 < 4u * static_cast<uint32_t>(std::popcount(mask))) break;
      const uint8_t* p = v + 1;
      for (uint32_t i = 0; i < 8; ++i) {
        if (mask >> i & 1) {
          values4[i] = le32(p);
          p += 4;
        } else {
          values4[i] = 0;
        }
      }
      break;
    }
    case 5:
      if (length >= 4) value5 = le32(v);
      break;
    case 6:
      if (length >= 4) format_version = le32(v);
      break;
    case 7:
      if (length >= 8) {
        stamp[0] = le32(v);
        stamp[1] = le32(v + 4);
      }
      break;
    case 8:
      if (length >= 1) record_layout = v[0];
      break;
    case 9:
      if (length >= 1) option9 = v[0];
      break;
    case 10:
      if (length >= 1) option10 = v[0];
      break;
    case 12:
      if (length >= 4) value12 = le32(v);
      break;
    case 13:
      parse_package_table(v, length);
      break;
    case 14:  // count byte, then the encoding's name
      if (length >= 1 && length - 1 >= v[0]) {
        // The match is exact and case-sensitive, so "utf-8" selects Latin-1. Testing for 5 first
        // keeps memcmp within the value.
        const bool utf8 = v[0] == 5 && std::memcmp(v + 1, "UTF-8", 5) == 0;
        text_encoding = utf8 ? kEncodingUtf8 : kEncodingLatin1;
      }
      break;
    case 15:
    case 16:
    case 17:
    case 19:
    case 21:
    case 22:
    case 48:
    case 50: {
      if (length < 1) break;
      uint8_t* slot = tag == 15   ? &option15
                      : tag == 16 ? &option16
                      : tag == 17 ? &option17
                      : tag == 19 ? &option19
                      : tag == 21 ? &option21
                      : tag == 22 ? &option22
                      : tag == 48 ? &option48
                                  : &option50;
      *slot = v[0];
      break;
    }
    case 18:
      if (length >= 8) {
        pair18[0] = le32(v);
        pair18[1] = le32(v + 4);
      }
      break;
    case 34:
      if (length >= 1) option34 = v[0];
      break;
    case 35:
      if (length >= 1) option35 = v[0];
      break;
    case 37:
      if (length >= 2) code37 = latin1_text(v, 2);
      break;
    case 38:
      // This text has no count byte; the whole value is the text.
      text38 = latin1_text(v, length);
      break;
    case 49:
      if (length >= 4) value49 = le32(v);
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
  // No entry starts in the last byte, though one may run into it: in a 10-byte value the last
  // start is before bit 72.
  const uint32_t limit = length >= 1 ? 8 * (length - 1) : 0;
  while (!bits.overrun() && bits.position() < limit) {
    const uint32_t id = bits.read_rice(k);
    const uint32_t b0 = bits.read_rice(k);
    const uint32_t b1 = bits.read_rice(k);
    const uint32_t b2 = bits.read_rice(k);
    if (bits.overrun()) break;
    // Codes above 255 keep only their low 8 bits, so 256 is stored as 0.
    packages.set(id, static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2));
  }
  const GPackageInfo p14 = GPackageTable::kPackage14;
  // Set last, so it replaces an entry for id 14 read from the table.
  packages.set(14, p14.level, p14.shift, p14.companion);
}

Status GMapDataHeader::read_cache_header(const GString& root) {
  GFile file;
  Status s = file.open(root_file_path(root, kCacheHeaderName).c_str(), GFile::kOpenReadOnly);
  if (s != kOk) return s;
  uint32_t length = 0;
  s = file.read_u32(&length);
  if (s != kOk) return s;
  // Added in 64 bits: in 32 bits a length of 0xFFFFFFFF plus 4 would wrap to 3 and pass.
  s = check_file_holds(file, uint64_t{length} + 4);
  if (s != kOk) return s;
  uint8_t* body = nullptr;
  s = read_block(file, length, &body);
  if (s != kOk) return s;
  replace_raw(body, length);
  return parse();
}

Status GMapDataHeader::write_cache_header(const GString& root) const {
  // With no raw bytes, an existing cache file is left untouched.
  if (!m_raw) return kOk;
  GFile file;
  Status s = file.open(root_file_path(root, kCacheHeaderName).c_str(), GFile::kOpenTruncate);
  if (s != kOk) return s;
  // The prefix goes first. If the body is then cut short, the size check in read_cache_header
  // answers kEndOfFile.
  s = file.write_le(m_raw_size, 4);
  if (s != kOk) return s;
  return file.write(m_raw, m_raw_size);
}

}  // namespace zcore

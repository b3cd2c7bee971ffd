#include "search/cityindex/PlaceRecordReader.h"

#include "common/files/GFile.h"
#include "common/text/TextEncoding.h"
#include "search/cityindex/CityIndexCounters.h"
#include "search/cityindex/CityIndexFiles.h"
#include "search/cityindex/PackedNumber.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/text/LanguageCode.h"

namespace zcore {
namespace {

// The name of length bytes at the position, cut at the end of the file.
// Every UTF-8 byte gives at most one UTF-16 unit (four bytes give two), so
// length + 1 zeroed units hold the text and a terminator also where the
// decoder stops at a fault.
GString read_name_text(GFile& file, uint32_t length, uint32_t file_size) {
  uint32_t position = 0;
  if (file.tell(&position) != 0) return GString(u"");
  const uint32_t present = position < file_size ? file_size - position : 0;
  const uint32_t n = length < present ? length : present;
  GVector<char> bytes;
  GVector<char16_t> units;
  if (bytes.resize(n + 1, 0) != 0 || units.resize(n + 1, 0) != 0) return GString(u"");
  uint32_t got = 0;
  ++city_index_counters().read_calls;
  file.read(bytes.data(), n, &got);
  toWide(units.data(), bytes.data(), kEncodingUtf8, nullptr);
  return GString(units.data());
}

}  // namespace

uint32_t read_name_block(GFile& file, uint32_t language, GString& out) {
  out.clear();
  if (!file.is_open()) return 2;
  uint32_t file_size = 0;
  if (file.size(&file_size) != 0) file_size = 0;
  uint32_t count = 0;
  read_packed_number(file, &count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t position = 0;
    if (file.tell(&position) != 0 || position >= file_size) break;  // the count ran past the file
    uint32_t code = 0, length = 0;
    read_packed_number(file, &code);
    read_packed_number(file, &length);
    if (language == kLanguageAny || code == language || i == 0) {
      out = read_name_text(file, length, file_size);
      continue;
    }
    const uint32_t status = file.tell(&position);
    if (status != 0) return status;
    const uint64_t target = uint64_t{position} + length;
    // Nothing of the block lies beyond the end; a seek there could also
    // pass 4 GiB, where the 32-bit position no longer says where it is.
    if (target >= file_size) break;
    const uint32_t seeked = file.seek(static_cast<uint32_t>(target), static_cast<uint32_t>(target >> 32));
    if (seeked != 0) return seeked;
  }
  return 0;
}

uint32_t read_place_record(const CityIndexFiles& files, uint32_t offset, uint32_t language, PlaceRecord& record) {
  GFile file;
  ++city_index_counters().file_opens;
  if (file.open(files.dat.c_str(), GFile::kOpenReadOnly) != 0) return 2;
  ++city_index_counters().records_read;
  if (file.seek(offset, 0) != 0) return 2;
  GString name;
  read_name_block(file, language, name);
  if (name.has_value()) record.add_name(language, name);
  uint32_t v[9] = {};
  for (uint32_t& value : v) read_packed_number(file, &value);
  record.first_attribute = v[0];
  record.second_attribute = v[1];
  record.set_position({v[2], v[3]});
  record.set_bbox({v[4], v[5]}, {v[6], v[7]});
  record.second_block = v[8];
  if (record.second_block && file.seek(record.second_block, 0) == 0) {
    read_name_block(file, language, name);
    if (name.has_value()) record.add_second_name(language, name);
  }
  return 0;
}

}  // namespace zcore

// Walks area-info, label-record and element-text packages and looks their
// ids up again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/GuardedBytes.h"
#include "mapdata/names/ElementText.h"
#include "mapdata/names/GAaInfoReader.h"
#include "mapdata/names/GInfoRecordReader.h"
#include "mapdata/decoders/MapBitCodes.h"
#include "seeds/MapRecordFuzzInput.h"

using namespace zcore;
using zgeo_seeds::kFuzzQnr;
using zgeo_seeds::kFuzzShift;

namespace {

// The ids are gathered in a first walk and looked up only after it, because find and seek reuse
// the same reader and text buffer.
void area_info(const uint8_t* data, size_t size) {
  GAaInfoReader reader(data, size, kFuzzQnr, kFuzzShift, kEncodingUtf8);
  std::vector<ElementId> ids;
  char16_t text[kRecordTextUnits];
  uint32_t length = 0;
  Status s = kOk;
  while ((s = reader.next(text, &length)) == kOk) {
    // The length stays below the buffer's capacity even for the longest text, and each area record
    // carries two or three points.
    if (length >= kRecordTextUnits || reader.point_count() < 2 || reader.point_count() > 3) std::abort();
    if (const ElementId* id = reader.id_a()) ids.push_back(*id);
  }
  // The walk may end in two ways only: past the last record or at corrupt data.
  if (s != kRecordIndexPastEnd && s != kCorruptRecord) std::abort();
  // Sixteen lookups at most bound the work for a package with many ids; their results are free,
  // since a damaged package may not find an id again.
  for (size_t i = 0; i < ids.size() && i < 16; ++i) {
    reader.find(ids[i], text, &length);
    GString name;
    read_element_name(data, size, kFuzzQnr, kFuzzShift, kEncodingUtf8, ids[i], name);
  }
  reader.seek(reader.record_count() / 2, text, &length);
}

void label_records(const uint8_t* data, size_t size, uint32_t leading) {
  GInfoRecordReader reader;
  PackedGeoCoordinate centre;
  qnr_center(kFuzzQnr, centre);
  reader.open(data, size, leading, centre, kFuzzShift, kEncodingLatin1);
  uint32_t records = 0;
  while (!reader.at_end()) {
    const char16_t* text = nullptr;
    uint32_t length = 0;
    PackedGeoCoordinate point;
    reader.next(&text, &length, &point);
    // Counting the records also proves that the loop ends: with a record_count of 3, a fourth
    // record aborts.
    if (!text || length >= kRecordTextUnits || ++records > reader.record_count()) std::abort();
  }
}

void element_texts(const uint8_t* data, size_t size) {
  GBitReader r(data, size);
  // The count itself is not used; reading it moves r to where the id list is opened.
  read_count(r);
  GSegmentIdReader list;
  list.open(r, 0);
  for (int k = 0; k < 8; ++k) {
    const ElementId* id = list.next();
    if (!id) break;
    GString text;
    read_element_text(data, size, kFuzzShift, kEncodingUtf8, *id, text);
  }
  list.release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kInfoRecordsHead) return 0;
  // The size test above must come first, or this subtraction would wrap for a short input.
  const zgeo_fixtures::GuardedBytes package(data + zgeo_seeds::kInfoRecordsHead, size - zgeo_seeds::kInfoRecordsHead);
  switch (data[0] % 3) {
    case 0: area_info(package.data(), package.size()); break;
    case 1: label_records(package.data(), package.size(), data[1] & 3u); break;
    default: element_texts(package.data(), package.size()); break;
  }
  return 0;
}

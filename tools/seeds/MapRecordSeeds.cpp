// Seeds of the map-record fuzz targets, from the fixture writers.
#include <random>
#include <string>

#include "common/geometry/Qnr.h"
#include "fixtures/AreaInfoWriter.h"
#include "fixtures/BitWriter.h"
#include "fixtures/ElementTextWriter.h"
#include "fixtures/LabelRecordWriter.h"
#include "fixtures/NameBlockWriter.h"
#include "fixtures/PolylineWriter.h"
#include "fixtures/RicePolylineWriter.h"
#include "fixtures/SampleIds.h"
#include "fixtures/SegmentIdWriter.h"
#include "seeds/MapRecordFuzzInput.h"
#include "seeds/SeedRegistry.h"

using namespace zgeo_fixtures;
using zcore::PackedGeoCoordinate;
using zgeo_seeds::kFuzzQnr;
using zgeo_seeds::kFuzzShift;
using zgeo_seeds::Seeds;

namespace {

// Takes the head by value and extends that copy. The head must have exactly the length the
// target's layout gives it, since the bit stream starts right after it.
Bytes with_head(Bytes head, const Bytes& body) {
  head.insert(head.end(), body.begin(), body.end());
  return head;
}

// The writers that need an origin and the walks share this point, so the written coordinates stay
// close to the origin they are coded against.
PackedGeoCoordinate fuzz_centre() {
  PackedGeoCoordinate c;
  zcore::qnr_center(kFuzzQnr, c);
  return c;
}

// A walk of n points near the fuzz tile's centre, multiples of 2^shift.
std::vector<PackedGeoCoordinate> walk(std::mt19937& rng, size_t n, uint32_t shift, uint32_t spread) {
  std::vector<PackedGeoCoordinate> points;
  const PackedGeoCoordinate c = fuzz_centre();
  // The walk runs in units of 2^shift and is shifted back when a point is stored, which leaves the
  // low shift bits of both coordinates zero.
  uint32_t x = c.x >> shift;
  uint32_t y = c.y >> shift;
  for (size_t i = 0; i < n; ++i) {
    // Each step lies between -spread and +spread: with 300, the remainder is 0 to 600 and the step
    // -300 to 300. A negative step becomes a large unsigned number, and the wrapping addition then
    // acts as a subtraction.
    x += static_cast<uint32_t>(static_cast<int32_t>(rng() % (2 * spread + 1)) - static_cast<int32_t>(spread));
    y += static_cast<uint32_t>(static_cast<int32_t>(rng() % (2 * spread + 1)) - static_cast<int32_t>(spread));
    points.push_back({x << shift, y << shift});
  }
  return points;
}

}  // namespace

ZGEO_SEEDS(fuzz_segment_ids) {
  std::mt19937 rng(140);
  Seeds seeds;
  for (size_t n : {1u, 12u, 150u}) {
    for (uint8_t offset : {0, 5}) {
      BitWriter w;
      // These zero bits move the list to the bit offset that head byte 0 announces, so both must
      // use the same value.
      w.write_bits(0, offset);
      write_segment_ids(w, sample_segment_ids(rng, n), {offset == 5});
      // The cache sizes come out as 0, 6 and 75 for lists of 1, 12 and 150 ids.
      seeds.push_back(with_head({offset, static_cast<uint8_t>(n / 2)}, w.bytes()));
    }
  }
  // The last seed is the 150-id list at offset 5; halving it keeps the head and ends the stream
  // early.
  Bytes cut = seeds.back();
  cut.resize(cut.size() / 2);
  seeds.push_back(cut);
  return seeds;
}

ZGEO_SEEDS(fuzz_polyline) {
  std::mt19937 rng(142);
  Seeds seeds;
  {
    // The 5, the 4 and the shift appear again in the head below and must match it, or the target
    // would read the stream with other widths than it was written with.
    PolylineWriter writer(zcore::PolylineWidths{}, 5, 4, kFuzzShift, fuzz_centre());
    BitWriter w;
    for (size_t n : {1u, 2u, 7u, 40u, 200u}) {
      writer.write_polyline(w, walk(rng, n, kFuzzShift, 1u << (rng() % 16)));
      writer.write_point(w, walk(rng, 1, kFuzzShift, 300)[0]);
    }
    seeds.push_back(with_head({0, kFuzzShift, 5, 4}, w.bytes()));
  }
  for (uint32_t kd : {0u, 3u, 9u}) {
    RicePolylineWriter writer(kFuzzQnr, kFuzzShift, 12, kd);
    BitWriter w;
    // The spread grows with the parameter: 4, 32 and 2048 units for 0, 3 and 9.
    for (size_t n : {1u, 5u, 60u}) writer.write(w, walk(rng, n, kFuzzShift, 4u << kd));
    seeds.push_back(with_head({1, kFuzzShift, 12, static_cast<uint8_t>(kd)}, w.bytes()));
  }
  return seeds;
}

ZGEO_SEEDS(fuzz_name_table) {
  Seeds seeds;
  const std::vector<std::vector<std::string>> tables = {
      {},
      {"Alexanderplatz"},
      {"Hauptstra\xC3\x9F" "e", "", "\xE2\x82\xAC", "Unter den Linden", "M\xC3\xBCnchen"},
  };
  for (const auto& texts : tables) {
    for (uint8_t offset : {0, 3}) {
      BitWriter w;
      w.write_bits(0, offset);
      write_name_block(w, texts);
      // Six more bits follow the block, so the end of the names is not the end of the written
      // bits.
      w.write_bits(0x2A, 6);
      // The shift binds before the or: offset 3 gives 7, which is the UTF-8 bit plus 3 in bits 1
      // to 3.
      seeds.push_back(with_head({static_cast<uint8_t>(1 | offset << 1)}, w.bytes()));
    }
  }
  std::vector<std::string> many;
  // The literal is split because the e would otherwise be read as another hex digit of the escape.
  // The single byte DF is Latin-1, matching the head of 0.
  for (int i = 0; i < 300; ++i) many.push_back("Stra\xDF" "e " + std::to_string(i));
  BitWriter w;
  write_name_block(w, many);
  seeds.push_back(with_head({0}, w.bytes()));
  return seeds;
}

ZGEO_SEEDS(fuzz_info_records) {
  std::mt19937 rng(145);
  Seeds seeds;
  std::vector<AreaInfoRecord> areas;
  for (uint32_t i = 0; i < 12; ++i)
    areas.push_back({i % 16, i % 2 == 0, "Bezirk " + std::to_string(i),
                     {zcore::make_index_word(29, i), kFuzzQnr},
                     {zcore::make_index_word(13, 40 + i), kFuzzQnr},
                     walk(rng, i % 3 == 0 ? 3 : 2, kFuzzShift, 5000)});
  seeds.push_back(with_head({0, 0}, area_info_package(areas, kFuzzQnr, kFuzzShift)));

  std::vector<LabelRecord> labels;
  for (uint32_t i = 0; i < 20; ++i) {
    LabelRecord r{i % 4, i % 3 == 0, "Park " + std::to_string(i), std::nullopt};
    if (i % 5 != 0) r.point = walk(rng, 1, kFuzzShift, 2000)[0];
    labels.push_back(r);
  }
  // The 2 in the head and the 2 passed to the writer are the same count of leading bits and must
  // change together.
  seeds.push_back(with_head({1, 2}, label_record_package(labels, 2, fuzz_centre(), kFuzzShift)));

  std::vector<ElementTextRecord> texts;
  for (uint32_t i = 0; i < 15; ++i) {
    ElementTextRecord r{{zcore::make_index_word(39, 3 * i), kFuzzQnr}, std::to_string(10115 + i), std::nullopt};
    // Records with an odd index get a point, the others none. For i = 1 it is 0x1001 and 0x2007,
    // each shifted left by 3.
    if (i % 2) r.point = PackedGeoCoordinate{(0x1000u + i) << kFuzzShift, (0x2000u + 7 * i) << kFuzzShift};
    texts.push_back(r);
  }
  seeds.push_back(with_head({2, 0}, element_text_package(texts, kFuzzShift)));
  return seeds;
}

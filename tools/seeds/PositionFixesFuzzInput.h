#pragma once
// Input layout of fuzz_position_fixes, shared by the target and its seeds:
// a sequence of steps over a small written road network (a two-way road, a
// parallel road, a road south from the first one's middle and a one-way
// street, all in one level-14 tile). Each step is one byte, its low two
// bits the operation, followed by its operand:
//   0 push a fix: x and y offsets from the network's origin (signed 16-bit,
//     times 64 map units), speed, course and accuracy (doubles taken as
//     they are, NaN and infinities included), status and count (one byte
//     each, the count signed);
//   1 move the clock on by a 32-bit number of milliseconds;
//   2 update the engine;
//   3 set the flag word from one byte and extrapolate along the match by a
//     32-bit number of milliseconds.
// All numbers little-endian; a step cut short ends the input.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/ContainerWriter.h"
#include "fixtures/RoadNetworkWriter.h"

namespace zgeo_seeds {

inline constexpr uint32_t kFixesCol = 8200, kFixesRow = 6000;
inline constexpr uint32_t kFixesUnit = 64;
inline constexpr size_t kFixStepSize = 1 + 2 + 2 + 8 + 8 + 8 + 1 + 1;

inline zcore::PackedGeoCoordinate fixes_origin() { return {(kFixesCol << 18) + (1u << 16), (kFixesRow << 18) + (1u << 16)}; }

// The dataset of the network.
inline zgeo_fixtures::Bytes position_fixes_container() {
  const uint32_t qnr = zcore::qnr_make(kFixesCol, kFixesRow, 14);
  const zcore::PackedGeoCoordinate o = fixes_origin();
  auto at = [&](int32_t dx, int32_t dy) {
    return zcore::PackedGeoCoordinate{o.x + static_cast<uint32_t>(dx * 144), o.y + static_cast<uint32_t>(dy * 107)};
  };
  zgeo_fixtures::RoadNetworkWriter net;
  auto add = [&](uint32_t index, std::vector<zcore::PackedGeoCoordinate> points, uint8_t direction) {
    zgeo_fixtures::RoadSpec r;
    r.id = {zcore::make_index_word(59, index), qnr};
    r.points = std::move(points);
    r.direction = direction;
    r.average_speed_kmh = 50;
    r.name = "Road";
    net.add(r);
  };
  add(0, {at(0, 0), at(200, 0)}, 3);
  add(1, {at(200, 0), at(400, 0)}, 3);
  add(2, {at(0, 30), at(200, 30), at(400, 30)}, 3);
  add(3, {at(200, 0), at(200, -200)}, 3);
  add(4, {at(0, -500), at(300, -500)}, 1);
  zgeo_fixtures::QNodeTree tree;
  net.write(tree);
  return zgeo_fixtures::ContainerWriter::dataset(net.header(), tree);
}

// Writers of the steps, for the seeds.
inline void put_bytes(std::vector<uint8_t>& out, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}
inline void push_fix_step(std::vector<uint8_t>& out, int16_t dx, int16_t dy, double speed, double course,
                          double accuracy, uint8_t status = 0, int8_t count = 0) {
  out.push_back(0);
  put_bytes(out, &dx, 2);
  put_bytes(out, &dy, 2);
  put_bytes(out, &speed, 8);
  put_bytes(out, &course, 8);
  put_bytes(out, &accuracy, 8);
  out.push_back(status);
  out.push_back(static_cast<uint8_t>(count));
}
inline void clock_step(std::vector<uint8_t>& out, uint32_t ms) {
  out.push_back(1);
  put_bytes(out, &ms, 4);
}
inline void update_step(std::vector<uint8_t>& out) { out.push_back(2); }
inline void flags_step(std::vector<uint8_t>& out, uint8_t flags, uint32_t ms) {
  out.push_back(3);
  out.push_back(flags);
  put_bytes(out, &ms, 4);
}

}  // namespace zgeo_seeds

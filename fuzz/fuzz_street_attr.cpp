// Loads arbitrary attribute and speed packages; a QNode that loads must
// answer every segment by index, by id and in the walk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fixtures/GuardedBytes.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "seeds/StreetAttrFuzzInput.h"

using namespace zcore;
using zgeo_fixtures::GuardedBytes;

namespace {

// Cuts the input into attribute, speed-limit and average-speed packages, each in its own guarded
// copy, and loads them together. An absent copy becomes an empty PackageBytes. The reader is then
// queried through get, find and next in the same loop, so a lookup that disturbed the walk's
// position would make next fail early.
PackageBytes part(const std::unique_ptr<GuardedBytes>& b) {
  return b ? PackageBytes{b->data(), static_cast<uint32_t>(b->size())} : PackageBytes{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kStreetAttrHead || size > (1u << 16)) return 0;
  const zgeo_seeds::StreetAttrOptions options = zgeo_seeds::street_attr_options(data[0]);
  size_t attr_size = zgeo_seeds::read_u16(data + 1);
  size_t limit_size = zgeo_seeds::read_u16(data + 3);
  const uint8_t* p = data + zgeo_seeds::kStreetAttrHead;
  size_t left = size - zgeo_seeds::kStreetAttrHead;
  // Both stored sizes are cut to what is left. With 100 bytes left and sizes 60 and 70, the parts
  // become 60, 40 and 0, and the averages stay absent.
  if (attr_size > left) attr_size = left;
  left -= attr_size;
  if (limit_size > left) limit_size = left;
  left -= limit_size;
  const auto attributes = std::make_unique<GuardedBytes>(p, attr_size);
  const auto limits = limit_size ? std::make_unique<GuardedBytes>(p + attr_size, limit_size) : nullptr;
  const auto averages = left ? std::make_unique<GuardedBytes>(p + attr_size + limit_size, left) : nullptr;

  // These entries point into the guarded copies, which therefore have to outlive the reader's use
  // of them.
  StreetAttrBytes bytes;
  bytes.attributes = part(attributes);
  bytes.speed_limits = part(limits);
  bytes.average_speeds = part(averages);
  GStreetAttrReader reader;
  if (reader.load(options.qnr, bytes, options.version, options.format_version) != kOk) {
    if (reader.is_loaded() || reader.segment_count() != 0) std::abort();
    return 0;
  }
  uint16_t counts[GStreetAttrReader::kClassCount];
  if (reader.get_class_counts(counts) != kOk) std::abort();
  uint64_t counted = 0;
  for (uint16_t c : counts) counted += c;
  // The class counts may add up to less than the segment count, but not to more.
  if (counted > reader.segment_count()) std::abort();
  const uint32_t n = reader.segment_count();
  GSegmentAttr a;
  for (uint32_t i = 0; i < n; ++i) {
    if (reader.get(i, a) != kOk || a.lane_count > GSegmentAttrPart::kMaxLanes) std::abort();
    // A segment whose id names package 62 must carry the ferry flag.
    if (a.id.package() == 62 && !(a.flags & kAttrFlagFerry)) std::abort();
    // The list form's ids are sorted in well-formed packages only; find
    // compares ids without the bits 21 to 23.
    const ElementId id = a.id;
    // The id was copied beforehand because find writes its result into a.
    if (reader.find(id, a) == kOk && !same_segment(a.id, id)) std::abort();
    GSegmentAttr walked;
    if (reader.next(walked) != kOk) std::abort();
  }
  // After n segments, both index n and a further step of the walk must report 1.
  if (reader.get(n, a) != 1 || reader.next(a) != 1) std::abort();
  return 0;
}

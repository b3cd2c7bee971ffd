#pragma once
// What the street-attribute reader and the junction table know about one
// road segment: its attribute part (copied as a whole between records),
// then the links and through-paths at one of its junctions.
#include <cstdint>

#include "mapdata/roads/ElementId.h"

namespace zcore {

// Attribute flags the readers give a meaning to (docs/formats.md,
// "Attribute flags"); the other stored bits pass through unread.
enum : uint16_t {
  kAttrFlagRoundabout = 0x0001,
  kAttrFlagLink = 0x0002,        // a link road: average speed held to the 30 to 60 km/h bands
  kAttrFlagToll = 0x0004,
  kAttrFlagMotorway = 0x0008,    // motorway or motor road: average speed 90 km/h (except on class 0)
  kAttrFlagTunnel = 0x0010,      // also drawn dashed
  kAttrFlagThroughDiscouraged = 0x0020,  // discouraged for through traffic
  kAttrFlagOld40 = 0x0040,       // in records before version 2: stands for 0x100
  kAttrFlag100 = 0x0100,
  kAttrFlagLivingStreet = 0x1000,  // walking speed for through routes
  kAttrFlagLanePairs = 0x2000,  // lane_pairs holds 2 bits per lane
  kAttrFlagLaneFlags = 0x4000,  // lane_flags holds 1 bit per lane
  kAttrFlagFerry = 0x8000,      // segment of package 62
};

// A segment meeting a junction: end 1 when it touches the junction with its
// end (a traveller leaving the junction onto it drives it backward), 0 with
// its start (driven forward).
struct SegmentLink {
  ElementId segment;
  uint8_t end = 0;
};

// A precomputed way through a junction: when its first entry is the segment
// arriving, it leads in one step to its last entry, covering `length` metres.
struct ThroughPath {
  static constexpr uint32_t kMaxEntries = 32;
  SegmentLink entries[kMaxEntries];
  uint16_t count = 0;
  uint32_t length = 0;  // metres
};

struct GSegmentAttrPart {
  static constexpr uint32_t kMaxLanes = 32;  // what the lane bit sets hold

  ElementId id;
  uint8_t direction = 3;  // bit 0 forward allowed, bit 1 backward allowed
  uint8_t coarser = 0;    // 1: the segment is also in the next coarser network
  uint32_t end_qnr = 0;   // the QNode whose link package holds the junction at the end
  uint8_t heading = 0;    // octant 0 to 7 of the forward direction
  uint32_t length = 0;    // metres
  uint16_t access = 0;    // 2 bits, one per direction, restricting entry
  uint16_t flags = 0;     // kAttrFlag*
  uint8_t speed_limit = 0;    // km/h, 0 unknown
  uint8_t average_speed = 0;  // km/h, 0 unknown
  uint8_t lane_count = 0;
  uint8_t lane_pairs[8] = {};  // bit i is bit i % 8 of byte i / 8
  uint8_t lane_flags[4] = {};
};

class GSegmentAttr : public GSegmentAttrPart {
 public:
  GSegmentAttr() = default;
  ~GSegmentAttr() { free_links(); }
  GSegmentAttr(const GSegmentAttr&) = delete;
  GSegmentAttr& operator=(const GSegmentAttr&) = delete;

  // The attribute part back to its cleared values (both directions) and no
  // links or paths.
  void clear();
  // Copies the attribute part; the links stay.
  void assign(const GSegmentAttrPart& other) { static_cast<GSegmentAttrPart&>(*this) = other; }
  // Frees the links and paths; both counts 0.
  void free_links();

  uint32_t link_count = 0;
  SegmentLink* links = nullptr;  // mem_alloc block
  uint32_t path_count = 0;
  ThroughPath* paths = nullptr;  // mem_alloc block
};

}  // namespace zcore

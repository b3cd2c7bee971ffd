#pragma once
// Street-information packages (5, 15, 35 and 63; docs/formats.md,
// "Street-information packages"), decoded once: the segments the package
// names (listed by id, or implicit per level-14 node and road class), their
// streets (name groups, or a name per segment ordered by name), where each
// segment's record lies, and the area table. Texts, house numbers and area
// references are read per segment on request; the text block is parsed the
// first time a segment's texts are wanted.
//
// The decoder reads the package's bytes after decode (records and texts),
// so they must stay alive as long as the decoder: made by the map-data
// manager it holds the package's reference itself (keep_package). After
// decode (which also parses the text block) the decoder never changes, so
// the readers of a cached decoder (the renderer on the host's thread, the
// finder on its worker) share it: each walks the streets with a Cursor of
// its own (the current segment and its place in the name order).
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/store/GPackageRef.h"
#include "mapdata/names/GNameTable.h"
#include "mapdata/decoders/PackageContext.h"
#include "mapdata/names/StreetInfo.h"

namespace zcore {

class GStreetInfoDecoder : public GCachedDecoder {
 public:
  // Mode bits.
  enum : uint32_t {
    kModeNames = 1,        // street names
    kModeNumbers = 2,      // house numbers and area references
    kModeListed = 4,       // segments listed by id, grouped into streets
    kModeOnePerStreet = 8  // one segment per street
  };
  // Text block limits.
  static constexpr uint32_t kTextBytes = 4096;
  static constexpr uint32_t kMaxTextsJoined = 10;

  // The mode of a package: 5 and 15 give 4; 35 gives 13 when option byte
  // 15 of header 0 is at least 3, else 4; 63 gives 3; any other package 0.
  static uint32_t mode_of(const PackageContext& context);

  explicit GStreetInfoDecoder(const PackageContext& context, GMapDataManager* manager = nullptr)
      : GCachedDecoder(context.qnr, context.package, manager), m_context(context) {}

  // Reads the package at the reader's position: 0; kInvalidArgument for a
  // package that is not a street-information package; kCorruptRecord;
  // kOutOfMemory; or the name block's status. On failure the decoder holds
  // no segments.
  Status decode(GBitReader& r) override;
  // Keeps the package's bytes referenced: records and texts are read from
  // them later.
  void keep_package(GPackageRef& package) override { m_package = std::move(package); }

  const PackageContext& context() const { return m_context; }
  uint32_t mode() const { return m_mode; }
  uint32_t segment_count() const { return m_segment_count; }
  // The id of segment i (qnr 0 when i is not below the count).
  ElementId segment_id(uint32_t i) const;
  // The local index of a segment (compared by segment), or -1.
  int32_t index_of(const ElementId& id) const;

  // Fills info for segment i: the segment, its street's name and the first
  // and last flags always; texts, house numbers and areas as `want` asks
  // (kWantTexts, kWantHouseNumbers, kWantAreas). 0; 1 when i is not below
  // the segment count; kCorruptRecord when a wanted text cannot be read;
  // kOutOfMemory.
  Status get_info(uint32_t i, StreetInfo& info, uint32_t want) const;

  // A caller's place in the walk: a new cursor stands before the first
  // segment.
  struct Cursor {
    int32_t current = -1;   // the segment, -1 before the first
    int32_t position = -1;  // its place in the walk's order
  };
  // Puts the cursor on segment i.
  void set_position(uint32_t i, Cursor& cursor) const;

  // Puts the cursor on the segment and fills info: 1 when the segment is not
  // in this package, else as get_info.
  Status find(const ElementId& id, StreetInfo& info, uint32_t want, Cursor& cursor) const;
  // The same, but on the first segment of the segment's street: its group's
  // first segment, or (without groups) the first entry of the name order
  // with the same name.
  Status find_street(const ElementId& id, StreetInfo& info, uint32_t want, Cursor& cursor) const;
  // Moves the cursor to the next segment (the next in the name order when
  // the segments are not grouped) and fills info; 1 after the last.
  Status next(StreetInfo& info, uint32_t want, Cursor& cursor) const;

 private:
  struct Group {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  struct Row {
    uint32_t index[3] = {};
  };
  struct HouseNumbers {
    uint8_t scheme = 0;
    int32_t first[2] = {-1, -1};
    int32_t second[2] = {0, 0};
  };

  bool grouped() const { return m_mode & kModeListed; }
  bool listed() const { return (m_mode & kModeListed) || !(m_mode & kModeNames); }
  Status fail(Status s);
  Status read_implicit_segments(GBitReader& r);
  Status read_area_block(GBitReader& r);
  Status read_name_indexes(GBitReader& r);
  Status order_by_name();
  Status read_records(GBitReader& r);
  // Notes segment i's record and reads past it.
  bool skip_record(GBitReader& r, uint32_t i);
  void read_house_numbers(GBitReader& r, HouseNumbers& out) const;
  // A reader at segment i's record.
  GBitReader record_reader(uint32_t i) const;
  // Parses the text block once, at the end of decode.
  void load_texts();
  Status read_route_name(GBitReader& r, uint32_t count, StreetInfo& info) const;
  uint32_t group_of(uint32_t i) const;
  const char16_t* name_of(uint32_t i) const;
  bool same_name(uint32_t a, uint32_t b) const;

  PackageContext m_context;
  GPackageRef m_package;
  uint32_t m_mode = 0;
  uint32_t m_segment_count = 0;
  GBitReader m_start;  // the package from its first bit

  // Segments: listed ids, or the implicit counts per slot and class.
  GVector<ElementId> m_ids;
  uint32_t m_slot_qnr[4] = {};
  uint32_t m_classes = 0;
  uint32_t m_base[4][10] = {};   // index of the first segment of slot and class
  uint32_t m_count[4][10] = {};

  // Texts.
  uint32_t m_text_width = 0;
  uint32_t m_text_position = 0;  // bit position of the text block
  uint32_t m_text_bits = 0;
  enum class TextState : uint8_t { kUnread, kRead, kBroken };
  TextState m_text_state = TextState::kUnread;
  uint32_t m_text_count = 0;
  uint16_t m_text_offset[256] = {};
  uint8_t m_text_length[256] = {};
  uint8_t m_text_bytes[kTextBytes] = {};

  // House numbers and areas.
  uint32_t m_number_width[2] = {};
  uint32_t m_section_size[3] = {};
  GVector<ElementId> m_area_ids;
  GVector<Row> m_rows;
  GVector<uint16_t> m_left_row;
  GVector<uint16_t> m_right_row;

  // Streets.
  GNameTable m_names;
  GVector<Group> m_groups;
  GVector<uint32_t> m_name_of;   // ungrouped: the name index of each segment
  GVector<uint32_t> m_order;     // ungrouped: segments in name order
  GVector<uint32_t> m_rank;      // ungrouped: each segment's place in m_order

  GVector<uint32_t> m_record_position;
};

}  // namespace zcore

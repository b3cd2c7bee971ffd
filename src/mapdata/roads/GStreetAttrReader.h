#pragma once
// The street attributes of the road segments of one QNode: the attribute
// package of the QNode's level (70, 49 or 44, see street_attr_packages) with
// its segment list and one attribute record per segment, and the speed
// limits (87) and average speeds (88, 89, 90) of the same segments. Loading
// reads every record once to note where it starts; get, find and next
// decode single records from there.
//
// Everything is checked against the package bytes: a package that is cut
// short, declares more segments than it has bits for, or holds a count the
// reader's tables cannot (a class count above 65535, more than 32 lanes, a
// speed palette above 256) fails the load with kCorruptRecord.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/store/GPackageRef.h"
#include "mapdata/roads/GSegmentAttr.h"

namespace zcore {

class GMapDataManager;

// The bytes of one package, or none (data null).
struct PackageBytes {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// The bytes a package reference holds (none when it holds no package; a
// held package of 0 bytes is present and empty).
PackageBytes bytes_of(const GPackageRef& ref);

// The packages of one QNode that the reader decodes; the attribute package
// must be present, the two speed packages may be missing (their values are
// then 0).
struct StreetAttrBytes {
  PackageBytes attributes;
  PackageBytes speed_limits;
  PackageBytes average_speeds;
};

class GStreetAttrReader {
 public:
  static constexpr uint32_t kClassCount = 10;  // road classes 0 to 9, packages 53 to 62
  static constexpr uint32_t kFerrySpeed = 20;  // km/h of every ferry segment
  // Map format versions from this one on count the list form's segments in
  // Elias gamma instead of the 8-bit-escaped count.
  static constexpr uint32_t kGammaCountFormat = 50000;
  // Packages below this size note record offsets in 16 bits.
  static constexpr uint32_t kWideOffsetBytes = 8192;

  explicit GStreetAttrReader(GMapDataManager* manager = nullptr) : m_manager(manager) {}
  ~GStreetAttrReader() { unload(); }
  GStreetAttrReader(const GStreetAttrReader&) = delete;
  GStreetAttrReader& operator=(const GStreetAttrReader&) = delete;

  // Loads the QNode's packages through the manager: the attribute package
  // of its level is held until the next load, the speed packages are read
  // when the node has them. The version is taken from header 0 (tag 16)
  // until one is known, the map format version from the manager. 0 at once
  // for the QNode already loaded (its walk starts again); the manager's
  // status when the attribute package cannot be had; else as the load
  // from bytes. kInvalidArgument without a manager.
  Status load(uint32_t qnr);

  // Loads the QNode's packages from bytes that stay alive while the reader
  // is loaded. version is the dataset's street-attribute version (-1 when
  // it declares none), format_version the map format version. 0;
  // kInvalidArgument without attribute bytes; kCorruptRecord; 1 when memory
  // runs out. On failure nothing is loaded.
  Status load(uint32_t qnr, const StreetAttrBytes& bytes, int8_t version, uint32_t format_version);

  // Frees the arrays and releases the package; nothing is loaded afterwards.
  void unload();

  // The attribute part of segment i, with the stored speeds adjusted (see
  // average_speed_kmh), ferries flagged 0x8000 and, before version 2, flag
  // 0x40 moved to 0x100. 1 when nothing is loaded or i is past the end.
  Status get(uint32_t i, GSegmentAttrPart& attr) const;
  // get of the segment with that id (bits 21 to 23 of its index word
  // ignored); 1 when it is not among the loaded segments.
  Status find(const ElementId& id, GSegmentAttrPart& attr) const;
  // The same, trying segment `hint` first (a caller that knows where the id
  // stands saves the search).
  Status find(const ElementId& id, GSegmentAttrPart& attr, uint32_t hint) const {
    const ElementId* at = segment_id(hint);
    return at && same_segment(*at, id) ? get(hint, attr) : find(id, attr);
  }
  // The next segment in package order, as stored: no speeds, only the ferry
  // flag added; 1 after the last. Every load starts the walk anew.
  Status next(GSegmentAttrPart& attr);
  // Decodes every segment's attribute part once, so that get and find copy
  // it from then on (for readers kept and read many times, like the route
  // search's). False, with nothing kept, when memory is short or a record
  // does not decode (get then decodes as before).
  bool keep_decoded();
  // Segments per road class (packages 53 to 62) lying in the QNode itself;
  // 1 when nothing is loaded.
  Status get_class_counts(uint16_t out[kClassCount]) const;

  // The average speed reported for a segment of `package` with the stored
  // value `stored` (km/h) and attribute flags `flags`, by these rules in
  // order: flag 8 outside package 53 → 90; package 57 and up, 31 to 39 →
  // 30; flag 2: 61 and up → 60, below 30 → 30, 41 to 60 → 40; package 62
  // (ferries) → 20.
  static uint8_t average_speed_kmh(uint32_t package, uint16_t flags, uint8_t stored);

  bool is_loaded() const { return m_loaded; }
  uint32_t qnr() const { return m_qnr; }
  uint32_t segment_count() const { return m_count; }
  // The id of segment i (package order), or null past the end.
  const ElementId* segment_id(uint32_t i) const { return m_loaded && i < m_count ? &m_ids[i] : nullptr; }
  int8_t version() const { return m_version; }
  GMapDataManager* manager() const { return m_manager; }

 private:
  Status decode(uint32_t qnr, const StreetAttrBytes& bytes, int8_t version, uint32_t format_version);
  Status read_implicit_segments(GBitReader& r);
  Status read_listed_segments(GBitReader& r, bool count_classes);
  Status note_records(GBitReader& r);
  static Status decode_speeds(const PackageBytes& bytes, uint32_t count, GVector<uint8_t>& out);
  uint32_t record_offset(uint32_t i) const { return m_wide_offsets ? m_offsets32[i] : m_offsets16[i]; }
  // Reads record i into attr (id included); false when it does not decode.
  bool read_record(GBitReader& r, uint32_t i, GSegmentAttrPart& attr) const;

  bool m_loaded = false;
  GPackageRef m_package;  // the attribute package, when loaded through the manager
  GMapDataManager* m_manager;
  uint32_t m_count = 0;
  GBitReader m_reader;  // over the attribute package, at the record of m_next
  uint32_t m_next = 0;  // the walk's next segment
  uint32_t m_qnr = 0;
  uint32_t m_level = 0;
  uint32_t m_records_start = 0;  // bit position of the first record
  uint16_t m_class_counts[kClassCount] = {};
  GVector<uint16_t> m_offsets16;
  GVector<uint32_t> m_offsets32;
  bool m_wide_offsets = false;
  GVector<ElementId> m_ids;
  GVector<uint8_t> m_speed_limits;
  GVector<uint8_t> m_average_speeds;
  GVector<GSegmentAttrPart> m_decoded;  // every segment's get, when kept
  int8_t m_version = -1;
  uint8_t m_package_id = 0;  // the attribute package's id
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
};

}  // namespace zcore

/*
 * Decodes a QNode's street attributes and serves them by index, by id or as a walk. Both load()
 * forms end in decode(), which builds the id list, notes the bit offset of each record and unpacks
 * the speeds into arrays. These arrays run parallel: index i means the same segment in all of
 * them. get() and find() decode from the noted offsets with a reader of their own, while next()
 * moves the shared m_reader. The attribute bytes are not copied, so they must outlive the loaded
 * state.
 */
#include "mapdata/roads/GStreetAttrReader.h"

#include "common/geometry/Qnr.h"
#include "common/threads/MutexLock.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/decoders/MapBitCodes.h"
#include "mapdata/roads/SpeedBytes.h"
#include "mapdata/roads/StreetAttrPackages.h"
#include "mapdata/roads/StreetAttrRecord.h"

namespace zcore {

namespace {

constexpr uint32_t kOutOfMemoryResult = 1;
// The class counts are stored in 16 bits, so larger ones are refused before narrowing.
constexpr uint32_t kMaxClassCount = 0xFFFF;
constexpr uint32_t kFerryPackage = kLastRoadPackage;

}  // namespace

PackageBytes bytes_of(const GPackageRef& ref) {
  static const uint8_t kNoBytes = 0;
  if (ref.empty()) return {};
  // A held package without bytes still gets a non-null pointer, because decode() and
  // decode_speeds() take null to mean that the package is missing.
  return {ref.data() ? ref.data() : &kNoBytes, ref.data() ? ref.size() : 0};
}

// Each rule works on the result of the one before, so their order matters. A motorway link in
// package 54 goes to 90, then to 60. In package 57 a stored 35 becomes 30, while a link in package
// 55 keeps its 35. An unknown 0 becomes 30 on a link.
uint8_t GStreetAttrReader::average_speed_kmh(uint32_t package, uint16_t flags, uint8_t stored) {
  uint32_t v = stored;
  if (package != kFirstRoadPackage && (flags & kAttrFlagMotorway)) v = 90;
  if (package >= 57 && v >= 31 && v <= 39) v = 30;
  if (flags & kAttrFlagLink) {
    if (v >= 61)
      v = 60;
    else if (v < 30)
      v = 30;
    else if (v >= 41)
      v = 40;
  }
  if (package == kFerryPackage) v = kFerrySpeed;
  return static_cast<uint8_t>(v);
}

// Leaves m_version as it is, so that a later load through the manager need not ask the header
// again.
void GStreetAttrReader::unload() {
  m_loaded = false;
  m_package.release();
  m_count = 0;
  m_next = 0;
  m_qnr = 0;
  m_level = 0;
  m_records_start = 0;
  for (uint16_t& c : m_class_counts) c = 0;
  m_offsets16.clear();
  m_offsets32.clear();
  m_ids.clear();
  m_speed_limits.clear();
  m_average_speeds.clear();
  m_decoded.clear();
  m_reader = GBitReader();
  m_data = nullptr;
  m_size = 0;
}

Status GStreetAttrReader::load(uint32_t qnr, const StreetAttrBytes& bytes, int8_t version, uint32_t format_version) {
  unload();
  const Status s = decode(qnr, bytes, version, format_version);
  if (s != kOk) unload();
  return s;
}

Status GStreetAttrReader::load(uint32_t qnr) {
  // After a load from bytes m_package is empty, so the same QNode is then fetched through the
  // manager. Otherwise only the walk is rewound and all arrays stay.
  if (m_loaded && m_qnr == qnr && !m_package.empty()) {
    m_reader = GBitReader(m_data, m_size);
    m_reader.skip(m_records_start);
    m_next = 0;
    return kOk;
  }
  unload();
  if (!m_manager) return kInvalidArgument;
  // While the version is still -1, each load that gets this far asks the header again.
  if (m_version == -1) {
    MutexLock lock(&m_manager->lookup_mutex());
    const GMapDataHeader* header = m_manager->get_main_header();
    m_version = header ? static_cast<int8_t>(header->option16) : -1;
  }
  const StreetAttrPackages packages = street_attr_packages(qnr_level(qnr));
  Status s = m_manager->get_package(qnr, packages.attributes, m_package);
  if (s != kOk) {
    m_package.release();
    return s;
  }
  // These two references may end with this call, since decode() copies the speeds out; the
  // attribute package stays in m_package because m_data points into it.
  GPackageRef limits;
  GPackageRef averages;
  StreetAttrBytes bytes;
  bytes.attributes = bytes_of(m_package);
  if (m_manager->get_package(qnr, packages.speed_limits, limits) == kOk) bytes.speed_limits = bytes_of(limits);
  if (m_manager->get_package(qnr, packages.average_speeds, averages) == kOk) bytes.average_speeds = bytes_of(averages);
  s = decode(qnr, bytes, m_version, m_manager->format_version());
  if (s != kOk) unload();
  return s;
}

Status GStreetAttrReader::decode(uint32_t qnr, const StreetAttrBytes& bytes, int8_t version, uint32_t format_version) {
  if (!bytes.attributes.data) return kInvalidArgument;
  // The members set here are used by the steps below, so they come first; m_loaded is set only
  // after everything has succeeded.
  m_qnr = qnr;
  m_level = qnr_level(qnr);
  m_version = version;
  m_package_id = street_attr_packages(m_level).attributes;
  m_data = bytes.attributes.data;
  m_size = bytes.attributes.size;
  // Offsets count bits: a package of 8191 bytes ends at bit 65528, which fits 16 bits, while 8192
  // bytes reach 65536.
  m_wide_offsets = m_size >= kWideOffsetBytes;

  GBitReader r(m_data, m_size);
  const bool level14 = m_package_id == kStreetAttrPackage14;
  Status s;
  if (level14 && (version == 1 || version == 2)) {
    s = read_implicit_segments(r);
  } else {
    if (format_version < kGammaCountFormat)
      m_count = read_count(r);
    else
      m_count = r.read_gamma();
    // Every segment has a record of at least one bit.
    if (r.overrun() || m_count > r.remaining_bits()) return kCorruptRecord;
    // Classes are not counted for a level14 package of version 3 or higher; its class counts are
    // 0.
    s = read_listed_segments(r, !(level14 && version >= 1));
  }
  if (s != kOk) return s;
  s = note_records(r);
  if (s != kOk) return s;
  s = decode_speeds(bytes.speed_limits, m_count, m_speed_limits);
  if (s == kOk) s = decode_speeds(bytes.average_speeds, m_count, m_average_speeds);
  if (s != kOk) return s;
  m_loaded = true;
  return kOk;
}

// A 5-bit width and ten Rice counts, one per road class; class c's segments
// are (53 + c) << 24 | i of the QNode itself.
Status GStreetAttrReader::read_implicit_segments(GBitReader& r) {
  const uint32_t width = r.read_bits(5);
  uint64_t total = 0;
  for (uint16_t& count : m_class_counts) {
    const uint32_t n = r.read_rice(width);
    if (n > kMaxClassCount) return kCorruptRecord;
    count = static_cast<uint16_t>(n);
    total += n;
  }
  // Every segment needs at least one record bit, so this check also bounds the size of the id
  // array before it is allocated.
  if (r.overrun() || total > r.remaining_bits()) return kCorruptRecord;
  m_count = static_cast<uint32_t>(total);
  if (m_ids.resize(m_count) != 0) return kOutOfMemoryResult;
  // Ids come out ascending by class, then index, which is the order find() searches in. Counts of
  // 2, 0 and 1 give 53:0, 53:1 and 55:0.
  uint32_t k = 0;
  for (uint32_t c = 0; c < kClassCount; ++c)
    for (uint32_t i = 0; i < m_class_counts[c]; ++i) m_ids[k++] = {make_index_word(kFirstRoadPackage + c, i), m_qnr};
  return kOk;
}

// A segment-id list of m_count ids, skipped on r.
Status GStreetAttrReader::read_listed_segments(GBitReader& r, bool count_classes) {
  GSegmentIdReader list;
  const uint32_t list_bits = list.open(r, 0);
  r.skip(list_bits);
  if (r.overrun()) return kCorruptRecord;
  if (m_ids.resize(m_count) != 0) return kOutOfMemoryResult;
  // Counted in 32 bits, so that a class above 65535 is noticed below instead of wrapping.
  uint32_t counts[kClassCount] = {};
  for (uint32_t i = 0; i < m_count; ++i) {
    const ElementId* id = list.next();
    if (!id) return kCorruptRecord;
    m_ids[i] = *id;
    const uint32_t package = id->package();
    // Counts a segment when its QNode is this one or a finer one inside it. The package test comes
    // first because it keeps the index into counts within range.
    if (count_classes && is_road_segment_package(package) && qnr_level(id->qnr) >= m_level &&
        qnr_to_level(id->qnr, m_level) == m_qnr)
      ++counts[package - kFirstRoadPackage];
  }
  for (uint32_t c = 0; c < kClassCount; ++c) {
    if (counts[c] > kMaxClassCount) return kCorruptRecord;
    m_class_counts[c] = static_cast<uint16_t>(counts[c]);
  }
  return kOk;
}

// Records vary in length, so the start of each is known only after decoding the one before it;
// scratch takes values nobody reads. Only the offset table chosen by m_wide_offsets is filled.
Status GStreetAttrReader::note_records(GBitReader& r) {
  m_records_start = r.position();
  if ((m_wide_offsets ? m_offsets32.resize(m_count) : m_offsets16.resize(m_count)) != 0) return kOutOfMemoryResult;
  const StreetAttrRecordFormat format{m_qnr, m_version};
  GSegmentAttrPart scratch;
  for (uint32_t i = 0; i < m_count; ++i) {
    if (m_wide_offsets)
      m_offsets32[i] = r.position();
    else
      m_offsets16[i] = static_cast<uint16_t>(r.position());
    if (read_attr_record(r, format, scratch) != kOk) return kCorruptRecord;
  }
  m_reader = GBitReader(m_data, m_size);
  m_reader.skip(m_records_start);
  m_next = 0;
  return kOk;
}

Status GStreetAttrReader::decode_speeds(const PackageBytes& bytes, uint32_t count, GVector<uint8_t>& out) {
  // Leaves out empty when the package is missing, which get() reads as speed 0 for every segment.
  if (!bytes.data || count == 0) return kOk;
  if (out.resize(count) != 0) return kOutOfMemoryResult;
  return decode_speed_bytes(bytes.data, bytes.size, count, out.data());
}

// The id comes from m_ids and the rest from the bits at r, so the caller must have r standing at
// record i.
bool GStreetAttrReader::read_record(GBitReader& r, uint32_t i, GSegmentAttrPart& attr) const {
  attr.id = m_ids[i];
  if (read_attr_record(r, {m_qnr, m_version}, attr) != kOk) return false;
  if (attr.id.package() == kFerryPackage) attr.flags |= kAttrFlagFerry;
  return true;
}

Status GStreetAttrReader::get(uint32_t i, GSegmentAttrPart& attr) const {
  if (!m_loaded || i >= m_count) return 1;
  if (i < m_decoded.size()) {
    attr = m_decoded[i];
    return kOk;
  }
  // A local reader keeps get() from disturbing the walk of next().
  GBitReader r(m_data, m_size);
  r.skip(record_offset(i));
  if (!read_record(r, i, attr)) return kCorruptRecord;
  // Flags 0x0042 become 0x0102. A version of -1 counts as old here too.
  if (m_version < 2 && (attr.flags & kAttrFlagOld40)) attr.flags = (attr.flags & ~kAttrFlagOld40) | kAttrFlag100;
  attr.speed_limit = m_speed_limits.empty() ? 0 : m_speed_limits[i];
  const uint8_t stored = m_average_speeds.empty() ? 0 : m_average_speeds[i];
  attr.average_speed = average_speed_kmh(attr.id.package(), attr.flags, stored);
  return kOk;
}

bool GStreetAttrReader::keep_decoded() {
  if (!m_loaded || !m_decoded.empty()) return m_loaded;
  // Filled aside and swapped in at the end, because get() copies from m_decoded as soon as it has
  // entries and would return blank ones.
  GVector<GSegmentAttrPart> decoded;
  if (decoded.resize(m_count) == kGrowthFailed) return false;
  for (uint32_t i = 0; i < m_count; ++i)
    if (get(i, decoded[i]) != kOk) return false;
  m_decoded.swap(decoded);
  return true;
}

Status GStreetAttrReader::find(const ElementId& id, GSegmentAttrPart& attr) const {
  if (!m_loaded) return 1;
  const ElementId key = id.segment();
  // A binary search over the ids, sorted by qnr, then index word; the
  // first match probed is the one found.
  const ElementId* ids = m_ids.data();
  // With 5 ids the first probe is index 2, then 1 or 4. The search relies on m_ids being sorted:
  // the implicit form builds them so, and a listed package must store them so.
  uint32_t lo = 0, hi = m_count;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const ElementId& e = ids[mid];
    if (key.qnr != e.qnr ? key.qnr < e.qnr : key.index_word < e.index_word) {
      hi = mid;
    } else if (key.qnr != e.qnr || key.index_word != e.index_word) {
      lo = mid + 1;
    } else {
      return get(mid, attr);
    }
  }
  return 1;
}

Status GStreetAttrReader::next(GSegmentAttrPart& attr) {
  if (!m_loaded || m_next >= m_count) return 1;
  // On failure m_next stays, but m_reader may have moved; a new load() of the QNode restarts the
  // walk.
  if (!read_record(m_reader, m_next, attr)) return kCorruptRecord;
  // Clears speeds that a reused attr may still carry from an earlier call.
  attr.speed_limit = 0;
  attr.average_speed = 0;
  ++m_next;
  return kOk;
}

// Leaves out untouched when nothing is loaded.
Status GStreetAttrReader::get_class_counts(uint16_t out[kClassCount]) const {
  if (!m_loaded) return 1;
  for (uint32_t c = 0; c < kClassCount; ++c) out[c] = m_class_counts[c];
  return kOk;
}

}  // namespace zcore

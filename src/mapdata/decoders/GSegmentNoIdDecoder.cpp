#include "mapdata/decoders/GSegmentNoIdDecoder.h"

#include "mapdata/decoders/GRicePolylineDecoder.h"

namespace zcore {
namespace {

// The order of items in a package: qnr first, then the index word.
bool id_less(const ElementId& a, const ElementId& b) {
  return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
}

}  // namespace

uint32_t GSegmentNoIdDecoder::read_gamma_count(GBitReader& r, uint64_t min_item_bits) {
  const uint32_t n = r.read_gamma();
  if (n == 0 || r.overrun() || n * min_item_bits > r.remaining_bits()) return 0;
  return n;
}

Status GSegmentNoIdDecoder::fail(Status s) {
  m_points.clear();
  m_items.clear();
  m_ids.clear();
  return s;
}

GRicePolylineDecoder GSegmentNoIdDecoder::read_rice_parameters(GBitReader& r) const {
  const uint32_t first = r.read_bits(5);
  const uint32_t delta = r.read_bits(5);
  GRicePolylineDecoder polylines;
  polylines.init(m_context.qnr, m_context.shift, first, delta);
  return polylines;
}

Status GSegmentNoIdDecoder::read_rice_item(GBitReader& r, const GRicePolylineDecoder& polylines, uint8_t flags) {
  Item item;
  item.first = m_points.size();
  item.flags = flags;
  const Status s = polylines.append(r, m_points, &item.count);
  if (s != kOk) return s;
  return m_items.push_back(item) == 0 ? kOk : kOutOfMemory;
}

uint8_t GSegmentNoIdDecoder::start_flag(uint32_t i) const {
  const ElementId& id = m_ids[i];
  return id.qnr == m_context.qnr && (i == 0 || !(m_ids[i - 1] == id)) ? kPartStarts : 0;
}

Status GSegmentNoIdDecoder::decode(GBitReader& r) {
  fail(kOk);
  // An item takes at least the gamma bit of its count and two Rice codes.
  const uint32_t n = read_gamma_count(r, 5);
  if (n == 0) return kCorruptRecord;
  const GRicePolylineDecoder polylines = read_rice_parameters(r);
  if (m_items.reserve(n) != 0) return fail(kOutOfMemory);
  for (uint32_t i = 0; i < n; ++i) {
    const Status s = read_rice_item(r, polylines, 0);
    if (s != kOk) return fail(s);
  }
  return kOk;
}

const PackedGeoCoordinate* GSegmentNoIdDecoder::points(uint32_t i, uint32_t* count) const {
  if (i >= m_items.size()) {
    *count = 0;
    return nullptr;
  }
  *count = m_items[i].count;
  return m_points.data() + m_items[i].first;
}

Status GSegmentNoIdDecoder::get_polyline(uint32_t i, SegmentPart& out) const {
  if (i >= m_items.size()) return 2;
  const Item& item = m_items[i];
  out.points.clear();
  if (out.points.insert(0, item.count, m_points.data() + item.first) != 0) return kOutOfMemory;
  out.flags = item.flags;
  return kOk;
}

Status GSegmentNoIdDecoder::get_element_parts(const ElementId& id, GVector<SegmentPart>& parts) const {
  if (m_ids.empty()) return 1;
  const ElementId key = id.segment();
  // Binary search for any item of the element, then its equal neighbours.
  uint32_t lo = 0;
  uint32_t hi = m_ids.size();
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (id_less(m_ids[mid], key))
      lo = mid + 1;
    else
      hi = mid;
  }
  // Items out of order (a broken package) may hide equal ids elsewhere; the
  // search then finds what it finds, but never reads outside the items.
  const uint32_t begin = lo;
  uint32_t end = lo;
  while (end < m_ids.size() && m_ids[end] == key) ++end;
  if (begin == end) return kNoSuchElement;
  const uint32_t old = parts.size();
  if (parts.resize(old + (end - begin)) != 0) return kOutOfMemory;
  for (uint32_t i = begin; i < end; ++i) {
    if (get_polyline(i, parts[old + (i - begin)]) != kOk) {
      parts.resize(old);
      return kOutOfMemory;
    }
  }
  return kOk;
}

}  // namespace zcore

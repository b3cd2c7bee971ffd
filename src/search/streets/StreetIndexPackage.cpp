/*
 * Decodes a bit-packed street index into flat lists and walks them with cursors. Decoding checks
 * the references and run lengths against the lists they point into, and the cursor calls rely on
 * this when they index without a check. Names come from next_name, and next_segment then walks the
 * current name's run; find_alternatives has to precede next_alternative in the same way. The
 * stream holds run lengths only, so a run's start is the sum of the runs before it.
 */
#include "search/streets/StreetIndexPackage.h"

#include "common/threads/MutexLock.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/names/MapTextEncoding.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

namespace {

// Header tag 8 of dataset 0, 255 (as an unset byte reads) without a dataset.
uint32_t dataset_record_layout(GMapDataManager& manager) {
  // Held until the layout has been read, not just while the header pointer is fetched.
  MutexLock lock(&manager.lookup_mutex());
  // 255 lies above kLanguageLayout, so without a dataset packages are read as having language
  // fields.
  if (manager.dataset_count() == 0) return 255;
  const GMapDataHeader* header = manager.get_dataset_header(0);
  return header ? header->record_layout : 255;
}

// A gamma-coded count + 1 as the count; false when the code does not read.
bool read_count(GBitReader& r, uint32_t& count) {
  // Counts are stored one higher so that 0 can be written: a code of 1 means no entries, 4 means
  // three. A 0 here is taken as a failed read.
  const uint32_t v = r.read_gamma();
  if (v == 0 || r.overrun()) return false;
  count = v - 1;
  return true;
}

}  // namespace

StreetIndexPackage::StreetIndexPackage(GMapDataManager& manager)
    : StreetIndexPackage(dataset_record_layout(manager), map_text_encoding()) {}

StreetIndexPackage::StreetIndexPackage(uint32_t record_layout, TextEncoding encoding)
    : m_layout(record_layout), m_encoding(encoding) {}

Status StreetIndexPackage::read_list(GBitReader& r, GVector<uint32_t>& out) {
  uint32_t count = 0, k = 0;
  if (!read_count(r, count) || !read_count(r, k) || k > 32) return kCorrupt;
  // Each value takes at least one bit (its run's end) and k more.
  if (count > r.remaining_bits() / (1 + uint64_t{k})) return kCorrupt;
  // The check above limits this allocation by the bits left: with 64 bits and k = 3, at most 16
  // values. With the room reserved, the loop does not check push_back.
  if (out.reserve(count) != 0) return kOutOfMemory;
  for (uint32_t i = 0; i < count; ++i) out.push_back(r.read_rice(k));
  return r.overrun() ? kCorrupt : kOk;
}

Status StreetIndexPackage::decode(GBitReader& r) {
  clear();
  // clear() keeps the language list, so it is emptied separately here; otherwise the languages of
  // two packages would add up.
  m_languages.clear();
  const Status s = read(r);
  // read() can stop with some lists filled but not yet checked, and the cursors must not walk
  // those.
  if (s != kOk) clear();
  return s;
}

Status StreetIndexPackage::read(GBitReader& r) {
  uint32_t languages = 0;
  if (m_layout >= kLanguageLayout) {
    if (!read_count(r, languages)) return kCorrupt;
    if (languages > 0) {
      uint32_t k = 0;
      if (!read_count(r, k) || k > 32) return kCorrupt;
      if (languages > r.remaining_bits() / (1 + uint64_t{k})) return kCorrupt;
      if (m_languages.reserve(languages) != 0) return kOutOfMemory;
      for (uint32_t i = 0; i < languages; ++i) m_languages.push_back(r.read_rice(k));
      if (r.overrun()) return kCorrupt;
    }
  }
  // Reached both by older layouts, where no count is read, and by a stored count of 0.
  if (languages == 0) {
    if (m_languages.push_back(kAnyCharMap) != 0 || m_languages.push_back(kLatinCharMap) != 0) return kOutOfMemory;
    m_char_map = kLatinCharMap;
  } else {
    m_char_map = kAnyCharMap;
  }
  if (!read_count(r, m_prefix_length)) return kCorrupt;

  Status s = m_names.read(r, m_encoding);
  // Lack of memory is passed on as such, while any other failure of a block becomes kCorrupt.
  if (s == kOutOfMemory) return s;
  if (s != kOk) return kCorrupt;
  if (m_names.count() == 0) return kOk;

  uint32_t segments = 0;
  if (!read_count(r, segments)) return kCorrupt;
  if (segments > 0) {
    s = read_segment_id_list(r, segments, m_segments);
    if (s == kOutOfMemory) return s;
    if (s != kOk) return kCorrupt;
  }
  s = m_alternatives.read(r, m_encoding);
  if (s == kOutOfMemory) return s;
  if (s != kOk) return kCorrupt;
  if (m_alternatives.count() > 0) {
    const uint32_t marker = r.read_gamma();
    if (r.overrun()) return kCorrupt;
    m_alternative_data = marker == kAlternativeMarker;
  }
  if ((s = read_list(r, m_runs)) != kOk || (s = read_list(r, m_references)) != kOk) return s;
  if (m_alternative_data &&
      ((s = read_list(r, m_alternative_runs)) != kOk || (s = read_list(r, m_alternative_references)) != kOk))
    return s;

  // Every reference inside its list, every run inside the references.
  for (uint32_t ref : m_references)
    if (ref >= m_segments.size()) return kCorrupt;
  for (uint32_t ref : m_alternative_references)
    if (ref >= m_alternatives.count()) return kCorrupt;
  // Summed in 64 bits, since 32-bit runs could wrap around to a small total and pass the check.
  uint64_t total = 0;
  for (uint32_t run : m_runs) total += run;
  if (total > m_references.size()) return kCorrupt;
  total = 0;
  if (m_alternative_starts.reserve(m_alternative_runs.size()) != 0) return kOutOfMemory;
  // The starts are summed up once so that find_alternatives can jump to any segment: runs 2, 0, 3
  // give starts 0, 2, 2.
  for (uint32_t run : m_alternative_runs) {
    m_alternative_starts.push_back(static_cast<uint32_t>(total));
    total += run;
  }
  if (total > m_alternative_references.size()) return kCorrupt;
  return kOk;
}

void StreetIndexPackage::reset_cursors() {
  m_next_name = m_run_start = m_reference = 0;
  m_alternative = m_alternatives_left = 0;
}

// Leaves the alternative cursor alone, unlike reset_cursors.
void StreetIndexPackage::rewind() {
  m_next_name = m_run_start = m_reference = 0;
}

const char16_t* StreetIndexPackage::next_name() {
  if (m_next_name >= m_names.count()) return nullptr;
  if (m_next_name > 0) {
    const uint32_t previous = m_next_name - 1;
    // Steps over the whole run of the previous name, however many of its segments were fetched.
    // With runs 3 and 2, the second name starts at reference 3 even if only one segment was read.
    // A name beyond the run list counts as having no segments.
    m_run_start += previous < m_runs.size() ? m_runs[previous] : 0;
  }
  m_reference = m_run_start;
  return m_names.name(m_next_name++);
}

uint32_t StreetIndexPackage::run_length() const {
  if (m_next_name == 0) return 0;
  const uint32_t current = m_next_name - 1;
  return current < m_runs.size() ? m_runs[current] : 0;
}

const ElementId* StreetIndexPackage::next_segment() {
  // Before the first name both sides are 0, so the answer is null.
  if (m_reference >= m_run_start + run_length()) return nullptr;
  return &m_segments[m_references[m_reference++]];
}

uint32_t StreetIndexPackage::find_alternatives(const ElementId& id) {
  // Reset first, so that after a failed search next_alternative does not go on with the previous
  // segment's run.
  m_alternatives_left = 0;
  if (!m_alternative_data || m_segments.empty()) return 0;
  // A linear search through all segments, so each call costs time in proportion to their number.
  for (uint32_t i = 0; i < m_segments.size(); ++i) {
    const ElementId& s = m_segments[i];
    if (s.qnr != id.qnr || s.index_word != id.index_word) continue;
    // The run list may be shorter than the segment list; a segment beyond it has no alternatives.
    if (i >= m_alternative_runs.size()) return 0;
    m_alternative = m_alternative_starts[i];
    m_alternatives_left = m_alternative_runs[i];
    return m_alternatives_left;
  }
  return 0;
}

const char16_t* StreetIndexPackage::next_alternative() {
  if (m_alternatives_left == 0) return nullptr;
  --m_alternatives_left;
  return m_alternatives.name(m_alternative_references[m_alternative++]);
}

void StreetIndexPackage::clear() {
  m_names.clear();
  m_alternatives.clear();
  m_segments.clear();
  m_runs.clear();
  m_references.clear();
  m_alternative_runs.clear();
  m_alternative_starts.clear();
  m_alternative_references.clear();
  m_alternative_data = false;
  m_prefix_length = 0;
  m_char_map = kAnyCharMap;
  reset_cursors();
}

}  // namespace zcore

#pragma once
// The street index of one QNode (package 31): its sorted street names, the
// segments that bear each name and, per segment, the alternative names it is
// also known by. Fields in stream order:
//   language count + 1 (gamma; from record layout 5 on only), k + 1 (gamma,
//   only with languages), the codes (Rice k); prefix length + 1 (gamma); the
//   name block; segment count + 1 (gamma) and, when above 0, a segment-id
//   list; the alternative name block; the alternative marker (gamma, only
//   after a non-empty alternative block; its data is used only when it is 2);
//   then counted Rice lists (count + 1, k + 1, values): the runs (segments
//   per name), the references (segment-id indexes, the names' runs one after
//   the other) and, with alternative data, the alternative runs (per segment)
//   and the alternative references (alternative name indexes).
// Without languages the list is 172, 42 and words split by character map 42.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "common/text/TextEncoding.h"
#include "mapdata/names/GNameTable.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

class GMapDataManager;

class StreetIndexPackage {
 public:
  static constexpr uint32_t kAnyCharMap = 172;
  static constexpr uint32_t kLatinCharMap = 42;
  static constexpr uint32_t kAlternativeMarker = 2;
  // The record layout from which the language fields are present.
  static constexpr uint32_t kLanguageLayout = 5;
  // decode's answer for a package that does not read.
  static constexpr Status kCorrupt = 1;

  // The record layout (header tag 8) comes from dataset 0's header; the
  // texts are in the map's text encoding.
  explicit StreetIndexPackage(GMapDataManager& manager);
  // A reader of packages of the given record layout and text encoding.
  StreetIndexPackage(uint32_t record_layout, TextEncoding encoding);
  ~StreetIndexPackage() { clear(); }
  StreetIndexPackage(const StreetIndexPackage&) = delete;
  StreetIndexPackage& operator=(const StreetIndexPackage&) = delete;

  // Replaces the language list and reads a package at r's position. 0 (an
  // empty name block ends the package: no names); kCorrupt when a block,
  // list or count does not read, a count exceeds the bits left, a reference
  // points past the segment-id list or the alternative table, or runs claim
  // more references than there are (every list is then empty and the
  // cursors reset); kOutOfMemory.
  Status decode(GBitReader& r);

  // Name cursor back to the first name.
  void rewind();
  // The next name, or null after the last; the reference position moves to
  // the start of its run.
  const char16_t* next_name();
  // Segments bearing the current name (0 before the first name).
  uint32_t run_length() const;
  // The next segment of the current name's run, or null when it is used up.
  const ElementId* next_segment();

  // With alternative data: the alternative-run length of the first segment
  // id equal to id (qnr, then index word), the alternative cursor at its run;
  // 0 when absent or without alternative data.
  uint32_t find_alternatives(const ElementId& id);
  // The next alternative name of that run, or null when it is used up.
  const char16_t* next_alternative();

  // Frees tables and lists and resets the cursors; the language list stays.
  void clear();

  uint32_t record_layout() const { return m_layout; }
  uint32_t prefix_length() const { return m_prefix_length; }
  uint32_t char_map() const { return m_char_map; }
  const GVector<uint32_t>& languages() const { return m_languages; }
  const GNameTable& names() const { return m_names; }
  const GNameTable& alternative_names() const { return m_alternatives; }
  const GVector<ElementId>& segments() const { return m_segments; }
  bool has_alternative_data() const { return m_alternative_data; }

 private:
  Status read(GBitReader& r);
  // A counted Rice list: count + 1 (gamma), k + 1 (gamma), count values.
  static Status read_list(GBitReader& r, GVector<uint32_t>& out);
  void reset_cursors();

  uint32_t m_layout;
  TextEncoding m_encoding;
  uint32_t m_prefix_length = 0;
  uint32_t m_char_map = kAnyCharMap;
  GVector<uint32_t> m_languages;
  GNameTable m_names;
  GNameTable m_alternatives;
  GVector<ElementId> m_segments;
  GVector<uint32_t> m_runs;
  GVector<uint32_t> m_references;
  GVector<uint32_t> m_alternative_runs;
  GVector<uint32_t> m_alternative_starts;  // per segment, where its alternative run starts
  GVector<uint32_t> m_alternative_references;
  bool m_alternative_data = false;

  // Name cursor.
  uint32_t m_next_name = 0;
  uint32_t m_run_start = 0;  // the current name's first reference
  uint32_t m_reference = 0;  // the next reference to hand out
  // Alternative cursor.
  uint32_t m_alternative = 0;
  uint32_t m_alternatives_left = 0;
};

}  // namespace zcore

#pragma once
// One motorway-exit record of an exit package: its kind, the road elements
// of the exit, two texts (the exit's number or name texts) and a list of
// (text, type) entries in map-data order. Types 0 and 1 are texts of the
// first kind (destinations, for instance), 2 and 3 directions.
#include <cstdint>

#include "common/text/GString.h"
#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

struct GExitEntry {
  GString text;
  uint8_t type = 0;
};

class GExitInfo {
 public:
  GExitInfo() = default;
  GExitInfo(const GExitInfo&) = delete;
  GExitInfo& operator=(const GExitInfo&) = delete;

  // The text of the first entry of type 2 or 3 at or after index, with index
  // set just behind it; null at the end, index then one past the entry count.
  const GString* next_direction(uint32_t& index) const;

  // A new copy on the heap with the owned flag set (the caller deletes it);
  // null when memory runs out.
  GExitInfo* copy() const;

  // Appends an entry, or an element id: 0 or kOutOfMemory.
  Status add_entry(const char16_t* text, uint8_t type);
  Status add_id(const ElementId& id) { return ids.push_back(id) == 0 ? kOk : kOutOfMemory; }

  uint8_t kind = 0;
  bool owned = false;  // set in copies handed to callers
  GVector<ElementId> ids;
  GString first_text;
  GString second_text;
  GVector<GExitEntry> entries;
};

// text into out: 0, or kOutOfMemory when a non-null text could not be
// copied.
Status assign_text(GString& out, const char16_t* text);

}  // namespace zcore

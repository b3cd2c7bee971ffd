#pragma once
// Finds the names of package 75 inside areas: walks each area's QNodes at
// package 75's level, scans each node's sorted names and collects as place
// records every name that agrees with the text (blanks, tabs and hyphens
// removed) over their common length, ASCII case ignored, without repeating
// a first name already in the results. Once the text has 7 units or more
// and something was found, no further node is opened; a worker asked to
// stop ends the walk before its next node.
#include <cstdint>
#include <memory>

#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "common/text/GString.h"

namespace zcore {

class GGeoArea;
class GMapDataManager;
class PlaceRecord;
class StreetNamePackage;

class StreetNameSearch {
 public:
  static constexpr uint32_t kPackageId = 75;
  static constexpr uint16_t kShift = 9;
  static constexpr uint32_t kEarlyStopLength = 7;

  explicit StreetNameSearch(GMapDataManager& manager);
  ~StreetNameSearch();
  StreetNameSearch(const StreetNameSearch&) = delete;
  StreetNameSearch& operator=(const StreetNameSearch&) = delete;

  // Appends the found names to results (owned by the caller). maximum is
  // accepted and not used: the early stop bounds the walk. 0 with nothing
  // done for no areas; else the status of the last area's walk, which is
  // that of its start (0 when it started).
  Status search(const GVector<const GGeoArea*>& areas, const char16_t* text, GVector<PlaceRecord*>& results,
                uint16_t maximum);

  // QNodes opened by the last search (for tests and benchmarks).
  uint32_t nodes_opened() const { return m_nodes_opened; }

 private:
  // Scans the open node's names into results.
  void scan_node(GVector<PlaceRecord*>& results);

  GMapDataManager& m_manager;
  std::unique_ptr<StreetNamePackage> m_reader;
  GString m_text;
  uint32_t m_length = 0;
  uint32_t m_nodes_opened = 0;
};

}  // namespace zcore

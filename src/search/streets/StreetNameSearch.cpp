/*
 * Finds street names node by node: search squeezes the typed text, walks the map nodes under each
 * area and lets scan_node compare the names of each node it could open. The reader lives for one
 * search call; the squeezed text and its length are members because scan_node reads them.
 */
#include "search/streets/StreetNameSearch.h"

#include <algorithm>

#include "common/text/WideString.h"
#include "common/threads/ThreadBase.h"
#include "mapdata/areas/GQNodeAreaIterator.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/streets/StreetNamePackage.h"
#include "search/text/WideTextHelpers.h"

namespace zcore {

namespace {

// Whether a record in the list has exactly this first name.
bool listed(const GVector<PlaceRecord*>& results, const GString& name) {
  for (const PlaceRecord* r : results)
    if (r && !r->names().empty() && r->names()[0]->text.equals(name.c_str())) return true;
  return false;
}

}  // namespace

StreetNameSearch::StreetNameSearch(GMapDataManager& manager) : m_manager(manager) {}

StreetNameSearch::~StreetNameSearch() = default;

void StreetNameSearch::scan_node(GVector<PlaceRecord*>& results) {
  while (const char16_t* name = m_reader->next_name()) {
    // Over the shorter length a partial text finds a longer name and the reverse: "haupt" and
    // "hauptstrasse" both match "Hauptstr".
    const uint32_t n = std::min(wide_length(name), m_length);
    const int order = wide_compare_nocase_n(name, m_text.c_str(), n);
    if (order < 0) continue;
    if (order > 0) break;  // the names are sorted: none further matches
    auto* record = new PlaceRecord;
    // names()[0] may be read only after read_place succeeded. A record that did not get into
    // results still belongs to this loop and is deleted.
    if (!m_reader->read_place(*record) || listed(results, record->names()[0]->text) ||
        results.push_back(record) != 0)
      delete record;
  }
}

Status StreetNameSearch::search(const GVector<const GGeoArea*>& areas, const char16_t* text,
                                GVector<PlaceRecord*>& results, uint16_t /*maximum*/) {
  m_nodes_opened = 0;
  if (areas.empty()) return kOk;
  if (!m_reader) m_reader = std::make_unique<StreetNamePackage>(m_manager, kShift);
  squeeze_blanks(text, m_text);
  m_length = m_text.length();
  const uint32_t level = m_manager.package_level(kPackageId, false);
  Status status = kOk;
  bool stopped = false;
  for (const GGeoArea* area : areas) {
    if (stopped) break;
    if (!area) continue;
    GQNodeAreaIterator walk;
    status = walk.begin(*area, level, level);
    if (status != kOk) continue;
    while (status == kOk) {
      // The length counts squeezed units: "Am Markt" becomes "AmMarkt", 7 units, and stops after
      // the first node with a hit. Entries the caller left in results count too.
      if (m_length >= kEarlyStopLength && !results.empty()) break;
      if (ThreadBase::stop_requested()) {
        stopped = true;
        break;
      }
      uint32_t qnr = 0;
      status = m_manager.next_available_qnode_in_area(walk, &qnr);
      if (status == kOk && m_reader->open(qnr) == kOk) {
        ++m_nodes_opened;
        scan_node(results);
        m_reader->close();
      }
    }
    // Replaces the status that ended the node loop, so that running out of nodes is not reported
    // as a failure.
    status = walk.end();
  }
  m_reader.reset();
  return stopped ? kOk : status;
}

}  // namespace zcore

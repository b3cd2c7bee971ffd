/*
 * Follows a location and its neighbours across the QNodes of an area and collects their road
 * elements. resolve first brings the index up to date for the area, then repeats one step:
 * find_qnodes names the QNodes for the current location, lookup_in reads each table that meets the
 * area, and the neighbour code found there becomes the next location. Decoders that found their
 * location stay in m_decoders, keyed by qnr, and serve later steps and calls.
 */
#include "traffic/location/GTmcLocationResolver.h"

#include <new>

#include "common/geometry/QnrTile.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/store/GMapDataManager.h"
#include "traffic/location/GTmcTableDecoder.h"
#include "traffic/location/decoderTrackEntry.h"

namespace zcore {

GTmcLocationResolver::GTmcLocationResolver(GMapDataManager* manager) : m_manager(manager), m_decoders(64) {}

GTmcLocationResolver::~GTmcLocationResolver() = default;

uint32_t GTmcLocationResolver::resolve(const GGeoArea& area, const TMCLocationKey& key, uint32_t extent,
                                       bool negative, GVector<ElementId>& out, bool local_only) {
  if (!m_manager) return 1;
  if (key.table == TMCLocationKey::kAny) return 0;
  if (!m_enabled) return 1;
  if (!m_index) {
    m_index.reset(new (std::nothrow) GTmcLocationIndex(m_manager));
    if (!m_index) return 1;
  }
  // Runs on every call because the area may be new; QNodes read before are skipped inside. On
  // failure the index is dropped and m_enabled cleared, so later calls return 1 above.
  if (!m_index->load_area(area)) {
    m_index.reset();
    m_enabled = 0;
    return 1;
  }

  // An extent of 0 or 1 looks up just the location itself; 3 adds up to two neighbours.
  const uint32_t steps = extent < 1 ? 1 : extent;
  TMCLocationKey current = key;
  uint32_t result = 0;
  GVector<uint32_t> qnrs;
  QnrTile tile;
  for (uint32_t step = 0; step < steps; ++step) {
    qnrs.clear();
    find_qnodes(current, qnrs);
    uint32_t next_positive = 0;
    uint32_t next_negative = 0;
    for (uint32_t qnr : qnrs) {
      tile.set_qnr(qnr);
      // The index also holds QNodes from areas loaded by earlier calls, so those outside this area
      // are left out.
      if (!area.intersects_qnode(tile)) continue;
      if (local_only && !m_manager->is_qnode_local(qnr)) return 1;
      // Both next codes are shared by the step's QNodes: a later table overwrites them only where
      // it has a code of its own.
      result = lookup_in(qnr, current, negative, out, next_positive, next_negative);
    }
    const uint32_t next = negative ? next_negative : next_positive;
    // No neighbour in this direction ends the chain early, which is not an error.
    if (next == 0) break;
    current.location = next;
  }
  return result;
}

uint32_t GTmcLocationResolver::lookup_in(uint32_t qnr, const TMCLocationKey& key, bool negative,
                                         GVector<ElementId>& out, uint32_t& next_positive,
                                         uint32_t& next_negative) {
  // A kept decoder already has this qnr loaded, so its lookup goes straight to the record.
  if (auto* held = static_cast<decoderTrackEntry*>(m_decoders.find({qnr, 0})))
    return held->decoder->lookup(qnr, key, negative, out, next_positive, next_negative) ==
                   GTmcTableDecoder::kFailed
               ? 1
               : 0;
  std::unique_ptr<GTmcTableDecoder> decoder(new (std::nothrow) GTmcTableDecoder(m_manager));
  if (!decoder) return 1;
  const GTmcTableDecoder::LookupResult r = decoder->lookup(qnr, key, negative, out, next_positive, next_negative);
  if (r == GTmcTableDecoder::kFailed) return 1;
  // A decoder that did not find the location is freed on return, so m_decoders grows only with
  // tables that were of use.
  if (r == GTmcTableDecoder::kFound) {
    auto* entry = new (std::nothrow) decoderTrackEntry(qnr, std::move(decoder));
    if (!entry) return 1;
    m_decoders.insert(entry);
  }
  return 0;
}

// A fixed country or table makes its loop run once. With both kAny this is 15 * 49 = 735 index
// lookups, and a QNode listed under several keys is appended once for each.
void GTmcLocationResolver::find_qnodes(const TMCLocationKey& key, GVector<uint32_t>& out) const {
  if (!m_index) return;
  const bool any_country = key.country == TMCLocationKey::kAny;
  const bool any_table = key.table == TMCLocationKey::kAny;
  const uint32_t c0 = any_country ? kFirstCountry : key.country;
  const uint32_t c1 = any_country ? kLastCountry : key.country;
  const uint32_t t0 = any_table ? kFirstTable : key.table;
  const uint32_t t1 = any_table ? kLastTable : key.table;
  for (uint32_t c = c0; c <= c1; ++c)
    for (uint32_t t = t0; t <= t1; ++t) m_index->append_qnrs({c, t, key.location}, out);
}

}  // namespace zcore

/*
 * Turns a segment id into its street information: decoder_of maps the segment's package to its
 * street package and node, get_decoder finds or makes the decoder, and the decoder does the
 * lookup. The list owes one remove_reference for each decoder it holds, paid on eviction or in
 * clear. Callers get a borrowed pointer that a later get_decoder may release.
 */
#include "mapdata/names/GStreetInfoCache.h"

#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/names/GStreetInfoDecoder.h"

namespace zcore {

GStreetInfoCache::~GStreetInfoCache() { clear(); }

void GStreetInfoCache::clear() {
  for (GStreetInfoDecoder* d : m_decoders) d->remove_reference();
  m_decoders.clear();
}

GStreetInfoDecoder* GStreetInfoCache::get_decoder(uint32_t qnr, uint32_t package) {
  for (GStreetInfoDecoder* d : m_decoders)
    if (d->qnr() == qnr && d->package_id() == package) return d;
  // Room for the new one: at most the capacity are held.
  while (m_decoders.size() >= m_capacity && !m_decoders.empty()) {
    // A hit does not move a decoder back, so this drops the one made first, even if it was just
    // used and even when the creation below then fails.
    m_decoders.front()->remove_reference();
    m_decoders.pop_front();
  }
  GCachedDecoder* made = m_manager ? m_manager->create_decoder(qnr, package) : nullptr;
  if (!made) return nullptr;
  auto* decoder = dynamic_cast<GStreetInfoDecoder*>(made);
  if (!decoder || m_decoders.push_back(decoder) != kOk) {
    // It is not in the list, so clear would never release it.
    made->remove_reference();
    return nullptr;
  }
  return decoder;
}

GStreetInfoDecoder* GStreetInfoCache::decoder_of(const ElementId& id) {
  if (!m_manager || id.is_none()) return nullptr;
  const GPackageTable& table = m_manager->package_table(false);
  const uint32_t street_package = table.companion(id.package());
  if (street_package >= GPackageTable::kPackageCount) return nullptr;
  const uint32_t level = table.level(street_package);
  if (level > 15) return nullptr;
  return get_decoder(qnr_to_level(id.qnr, level), street_package);
}

Status GStreetInfoCache::get_street_info(uint32_t index_word, uint32_t qnr, StreetInfo& info, uint32_t want) {
  const ElementId id{index_word, qnr};
  GStreetInfoDecoder* d = decoder_of(id);
  GStreetInfoDecoder::Cursor cursor;
  return d ? d->find(id, info, want, cursor) : 1;
}

Status GStreetInfoCache::get_street_info_of(const ElementId& id, StreetInfo& info, uint32_t want) {
  GStreetInfoDecoder* d = decoder_of(id);
  GStreetInfoDecoder::Cursor cursor;
  return d ? d->find_street(id, info, want, cursor) : 1;
}

}  // namespace zcore

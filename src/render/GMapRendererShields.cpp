// The renderer's shield images: SVG documents of the resource file kept in
// the icon table's label entries under (country, shape), the document's
// size in the entry's auxiliary word.
#include <new>

#include "common/memory/Mem.h"
#include "render/GMapRenderer.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "render/layers/roadlabels/RoadShield.h"

namespace zcore {

uint8_t* GMapRenderer::get_shield_image(uint32_t country, uint32_t shape, uint32_t* size) {
  if (size) *size = 0;
  GIconCache* icons = icon_cache();
  if (!icons) return nullptr;
  const SimpleHashTable::Key key = GIconCache::label_key(country, shape);
  if (GCachedIcon* hit = icons->find(key)) {
    ++road_label_stats().shield_reuses;
    if (size) *size = hit->auxiliary;
    return hit->bitmap;
  }
  icons->note_label_miss(country);
  uint32_t n = 0;
  uint8_t* bytes = shield_image_item(country, shape, &n);
  if (!bytes) return nullptr;
  if (!is_svg_document(bytes, n)) {
    void* block = bytes;
    mem_free(&block);
    return nullptr;
  }
  ++road_label_stats().shield_loads;
  auto* entry = new (std::nothrow) GCachedIcon(key, nullptr, 0, 0, bytes, n);
  if (!entry) {
    void* block = bytes;
    mem_free(&block);
    return nullptr;
  }
  icons->insert(entry);
  if (size) *size = n;
  return entry->bitmap;
}

}  // namespace zcore

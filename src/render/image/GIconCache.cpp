/*
 * Keeps rendered bitmaps in one hash table shared by SVG icons and label entries, and drops those
 * no longer drawn. A lookup that hits marks the entry used; a sweep clears the mark and deletes
 * entries that were already unmarked, so an entry outlives one sweep after its last use. Both ways
 * of adding an entry go through replace.
 */
#include "render/image/GIconCache.h"

#include "render/svg/SvgToBmp.h"

namespace zcore {
namespace {

constexpr int32_t kIconEdges[4] = {16, 20, 24, 30};

}  // namespace

GIconCache::GIconCache() : m_table(64) {}

int32_t GIconCache::get_icon_size(uint32_t zoom) {
  // The test keeps the unsigned subtraction from wrapping; zoom 14 gives level 2 and edge 24.
  const uint32_t level = zoom > 12 ? zoom - 12 : 0;
  return kIconEdges[level < 3 ? level : 3];
}

SimpleHashTable::Key GIconCache::svg_key(const void* document, int32_t width, int32_t height) {
  const auto address = reinterpret_cast<uintptr_t>(document);
  return {static_cast<uint32_t>(address),
          static_cast<uint32_t>(width) << 16 | (static_cast<uint32_t>(height) & 0xFFFF)};
}

SimpleHashTable::Key GIconCache::label_key(uint32_t kind, uint32_t variant) {
  return {0, kind << 16 | (variant & 0xFFFF)};
}

uint8_t* GIconCache::get_svg_icon(const void* document, uint32_t length, int32_t width, int32_t height) {
  const SimpleHashTable::Key key = svg_key(document, width, height);
  auto* hit = static_cast<GCachedIcon*>(m_table.find(key));
  // The key folds the address and the size; an entry that only shares the
  // key is another icon and gives way to this one.
  if (hit && hit->document == document && hit->width == width && hit->height == height) {
    hit->used = 1;
    return hit->bitmap;
  }
  uint8_t* bmp = render_svg_to_bmp(document, length, width, height);
  if (!bmp) return nullptr;
  auto* entry = new GCachedIcon(key, document, width, height, bmp);
  replace(entry);
  return entry->bitmap;
}

GCachedIcon* GIconCache::find(SimpleHashTable::Key key) {
  auto* hit = static_cast<GCachedIcon*>(m_table.find(key));
  if (hit) hit->used = 1;
  return hit;
}

void GIconCache::insert(GCachedIcon* entry) {
  entry->used = 1;
  replace(entry);
}

void GIconCache::replace(GCachedIcon* entry) {
  // Keys stay unique, so the sweep's removal by key takes the entry it visits.
  delete m_table.remove(entry->key());
  m_table.insert(entry);
}

void GIconCache::sweep() {
  SimpleHashTable::Iterator it;
  while (SimpleHashTable::Entry* e = m_table.next(it)) {
    auto* icon = static_cast<GCachedIcon*>(e);
    if (icon->used) {
      icon->used = 0;
    } else {
      // Unlinked before it is deleted, so the table never holds a freed pointer.
      m_table.remove(icon->key());
      delete icon;
    }
  }
  m_sweep_flag = false;
}

void GIconCache::note_label_miss(uint32_t kind) {
  // A sweep leaves m_label_kind alone, so repeated misses of one kind do not set the flag again
  // until another kind has missed.
  if (kind == kNoLabelKind || kind == m_label_kind) return;
  m_sweep_flag = true;
  m_label_kind = kind;
}

}  // namespace zcore

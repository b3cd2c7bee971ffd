#pragma once
// A renderer's icon table: bitmaps rendered from SVG icons, kept so that an
// icon is rendered once per size and reused while it keeps being drawn, and
// the icon edge for the renderer's zoom level. The renderer context creates
// one when it is first bound to a GGfx, deletes it when it releases its
// graphics resources, and forwards get_icon_size and get_svg_icon to it.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "render/image/GCachedIcon.h"

namespace zcore {

class GIconCache {
 public:
  // The renderer starts with this kind recorded for the label layer's misses.
  static constexpr uint32_t kNoLabelKind = 245;

  GIconCache();
  ~GIconCache() = default;
  GIconCache(const GIconCache&) = delete;
  GIconCache& operator=(const GIconCache&) = delete;

  // Icon edge in pixels for a QNode zoom level (0 to 15): 16 up to zoom 12,
  // then 20, 24 and 30.
  static int32_t get_icon_size(uint32_t zoom);

  // The bitmap of a document at a size: a hit marks the entry used; a miss
  // renders the document stretched and stores the result marked used. Null
  // (and nothing cached) when it cannot be rendered. The bitmap stays the
  // cache's; draw it at once and keep no pointer. The document must stay at
  // its address while the cache lives: the address names the icon.
  uint8_t* get_svg_icon(const void* document, uint32_t length, int32_t width, int32_t height);

  // Keys of the SVG icons and of the label layer's entries.
  static SimpleHashTable::Key svg_key(const void* document, int32_t width, int32_t height);
  static SimpleHashTable::Key label_key(uint32_t kind, uint32_t variant);

  // The label layer's own entries: find marks a hit used; insert takes the
  // entry (marked used), replacing one of the same key.
  GCachedIcon* find(SimpleHashTable::Key key);
  void insert(GCachedIcon* entry);

  // Deletes the entries not used since the previous sweep, unmarks the rest
  // and clears the sweep flag. The frame pass runs it at the end of a frame
  // whose sweep flag is set.
  void sweep();
  bool sweep_flag() const { return m_sweep_flag; }
  void set_sweep_flag() { m_sweep_flag = true; }
  // A miss of the label layer for an icon kind: the sweep flag is set when
  // the kind is neither kNoLabelKind nor the kind of the previous
  // flag-setting miss, which is then recorded.
  void note_label_miss(uint32_t kind);

  uint32_t size() const { return m_table.size(); }

 private:
  void replace(GCachedIcon* entry);

  SimpleHashTable m_table;
  bool m_sweep_flag = false;
  uint32_t m_label_kind = kNoLabelKind;
};

}  // namespace zcore

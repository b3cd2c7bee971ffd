/*
 * Draws picture tiles for map nodes, fetching each from the nearest source that has it. begin_draw
 * must come first in a frame: it sets the manager, resolution step, view rectangle and country
 * shift that the later calls read. draw_qnode then asks get_tile for each tile, which tries the
 * bitmap cache and then load_tile, and end_draw trims entries that were not used. A tile missing
 * on disk becomes a request, and complete_tile later caches its picture or records it as absent,
 * which draw_qnode shows as a placeholder.
 */
#include "render/layers/tiles/GRenderLayer_geobitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "common/memory/Mem.h"
#include "common/threads/MutexLock.h"
#include "common/resources/ResourceFile.h"
#include "mapdata/countries/CountryAt.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "render/GMapRenderer.h"
#include "render/gfx/GGfx.h"
#include "render/image/ImageFormat.h"
#include "render/layers/tiles/OfflineTilePackage.h"
#include "render/layers/tiles/TileImageDecode.h"
#include "render/svg/SvgToBmp.h"

namespace zcore {

namespace {

std::atomic<bool> g_hybrid_images{false};
// The value itself carries nothing; its initialiser runs once at start-up to register the reset
// hook.
const bool g_hybrid_reset = [] {
  register_process_reset("hybrid images", [] { g_hybrid_images.store(false); });
  return true;
}();

bool shifted_country(uint32_t country) { return country == 42 || country == 94 || country == 133; }

// The map rectangle of a tile: the node, or its sub-tile.
TileRect tile_rect(uint32_t qnr, uint32_t sub) {
  QnrTile tile;
  tile.set_qnr(qnr);
  // Doubling a half width of 0x80000000 would wrap to 0 in 32 bits, so such sizes are capped at
  // 0xFFFFFFFF.
  TileRect r{tile.left, tile.bottom, tile.half_width > 0x7FFFFFFF ? 0xFFFFFFFFu : 2 * tile.half_width,
             tile.half_height > 0x7FFFFFFF ? 0xFFFFFFFFu : 2 * tile.half_height};
  const uint32_t depth = subtile_depth(sub);
  if (depth) {
    // The lowest depth bits of sub are the column and the next depth bits the row, counted up from
    // the bottom edge. At depth 3 the mask is 7, each side is an eighth of the node's, and low
    // bits 010 011 mean column 3, row 2.
    const uint32_t mask = (1u << depth) - 1;
    r.width >>= depth;
    r.height >>= depth;
    r.x += (sub & mask) * r.width;
    r.y += ((sub >> depth) & mask) * r.height;
  }
  return r;
}

// A 32-bit BMP image's pixels (B, G, R, A, rows top first after the
// header made by the SVG renderer) as R, G, B, A.
uint8_t* bmp_to_rgba(const uint8_t* bmp, int32_t w, int32_t h) {
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  uint8_t* out = nullptr;
  if (mem_alloc(n * 4, &out) != 0 || !out) return nullptr;
  uint32_t offset = 0;
  // A BMP header stores the pixel offset at byte 10 and the height at byte 22. Neither is a
  // multiple of 4, so memcpy is used instead of a cast pointer.
  std::memcpy(&offset, bmp + 10, 4);
  int32_t stored_h = 0;
  std::memcpy(&stored_h, bmp + 22, 4);
  const uint8_t* px = bmp + offset;
  for (int32_t y = 0; y < h; ++y) {
    // A positive height is a bottom-up image.
    const int32_t src_row = stored_h > 0 ? h - 1 - y : y;
    for (int32_t x = 0; x < w; ++x) {
      // Rows of 4-byte pixels need no padding in a BMP, so the position follows from the width
      // alone.
      const uint8_t* s = px + (static_cast<size_t>(src_row) * w + x) * 4;
      uint8_t* d = out + (static_cast<size_t>(y) * w + x) * 4;
      d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
    }
  }
  return out;
}

// An SVG document rendered at w x h as an entry of format 2, or null.
BMCacheEntry* svg_entry(const uint8_t* document, uint32_t size, int32_t w, int32_t h, uint32_t key0, uint32_t key1) {
  // Refusing sizes below 1 here also protects bmp_to_rgba, where a negative side would turn into a
  // huge size_t.
  if (w <= 0 || h <= 0) return nullptr;
  uint8_t* bmp = render_svg_to_bmp(document, size, w, h);
  if (!bmp) return nullptr;
  uint8_t* rgba = bmp_to_rgba(bmp, w, h);
  mem_free(&bmp);
  if (!rgba) return nullptr;
  auto* entry =
      new (std::nothrow) BMCacheEntry(key0, key1, static_cast<uint32_t>(w), static_cast<uint32_t>(h), rgba, kImageRgba);
  // The pixels are freed here only if no entry could be made to take them.
  if (!entry) mem_free(&rgba);
  return entry;
}

}  // namespace

// The whole-pixel corners serve straight drawing and the placeholder's size; the 24.8 ones go to
// the image transform.
struct TileCorners {
  GfxPoint top_left, top_right, bottom_right, bottom_left;  // whole pixels
  GfxPoint fixed[4];                                         // 24.8, the same order
};

bool GRenderLayer_geobitmap::hybrid_images() { return g_hybrid_images.load(); }

GRenderLayer_geobitmap::GRenderLayer_geobitmap(uint32_t code) : m_code(code) {
  // One layer with an online code switches the flag for the whole process, which changes the alpha
  // draw_qnode picks in other layers of this class too.
  if (is_online_code()) g_hybrid_images.store(true);
  (void)g_hybrid_reset;
  ResourceFile::instance().find(kPlaceholderItem, m_placeholder_doc);
}

GRenderLayer_geobitmap::~GRenderLayer_geobitmap() {
  // Requests are withdrawn first so that no completion arrives while the caches are going away.
  withdraw_requests();
  release();
}

// Drops only decoded pictures, which are rebuilt on demand. The outline, the placeholder document
// and the lists of missing, wanted and pending tiles stay.
void GRenderLayer_geobitmap::release() {
  m_cache.reset();
  m_small_placeholder.reset();
  m_large_placeholder.reset();
}

void GRenderLayer_geobitmap::set_vector_outline(const void* document, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(document);
  // A null document counts as size 0 and so removes the outline.
  m_outline.assign(p, p + (p ? size : 0));
}

void GRenderLayer_geobitmap::begin_draw(GMapRenderer& renderer, uint16_t /*id*/) {
  m_manager = renderer.manager();
  m_compact = m_low_detail;
  m_flat = m_compact || renderer.tilt() == 0;
  const uint32_t z = renderer.get_zoom_level();
  // The step grows as the map zooms out: levels 7 and above and level 6 give 0, 5 and 4 give 1, 3
  // and 2 give 2, 1 and 0 give 3. It is also part of the cache key for whole nodes, so a picture
  // decoded for one step is not reused for another.
  m_step = static_cast<uint16_t>(z < 7 ? (7 - z) / 2 : 0);
  // Whether the map data has packages of the code at all (the renderer's
  // level of the image codes is fixed).
  m_data_level = m_manager ? m_manager->package_level(m_code, false) : GMapRenderer::kAbsentLevel;
  if (!m_cache) {
    m_cache = std::make_unique<SimpleHashTable>(16u, SimpleHashTable::Buckets::kMixed);
  } else {
    m_cache->for_each([](SimpleHashTable::Entry* e) { BMCacheEntry::release(static_cast<BMCacheEntry*>(e), nullptr); });
  }
  m_frame_list.clear();
  const GGeoRect& box = renderer.visible_box();
  m_view = {box.x, box.y, box.width, box.height};
  m_shifted = false;
  if (is_online_code() && m_manager) {
    const PackedGeoCoordinate centre{box.x + box.width / 2, box.y + box.height / 2};
    // The view's centre decides for the whole frame, so a view across a border is shifted as one.
    if (shifted_country(countryAt(m_manager, centre))) {
      m_shifted = true;
      // The view moves back by the shift that draw_qnode adds to each tile, so sub-tiles are
      // chosen in the pictures' own coordinates. A tile at x 100000 is drawn at 172500, and a view
      // starting at 172500 is compared as 100000.
      m_view.x -= kShiftX;
      m_view.y -= kShiftY;
    }
  }
  // Tilted views get the outline once, here, because draw_qnode returns early when the view is not
  // flat.
  if (!m_flat && has_vector_outline()) draw_outline_over_view(renderer);
}

void GRenderLayer_geobitmap::draw_outline_over_view(GMapRenderer& renderer) {
  GGfx* gfx = renderer.gfx();
  if (!gfx) return;
  const GGeoRect& box = renderer.visible_box();
  // The corners run top left, top right, bottom right, bottom left to match kUv below; map y grows
  // upwards while the picture's v grows downwards.
  const PackedGeoCoordinate corners[4] = {{box.x, box.y + box.height},
                                          {box.x + box.width, box.y + box.height},
                                          {box.x + box.width, box.y},
                                          {box.x, box.y}};
  GfxPoint screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = renderer.tilt_point(renderer.project_flat(corners[i], 8), 8);
  // The document's view box stands for the visible rectangle.
  const int32_t side = std::clamp(std::max(gfx->width(), gfx->height()), 1, 1024);
  // Rendered anew for each tilted frame and freed after drawing; the zero keys do not matter
  // because it never enters the cache.
  std::unique_ptr<BMCacheEntry> picture(
      svg_entry(m_outline.data(), static_cast<uint32_t>(m_outline.size()), side, side, 0, 0));
  if (!picture) return;
  static constexpr double kUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  gfx->draw_image_transformed(screen, kUv, 4, picture.get());
}

void GRenderLayer_geobitmap::end_draw(GMapRenderer& /*renderer*/, uint16_t /*id*/) {
  // With fewer than five entries nothing is trimmed, so a small cache outlives its frame.
  if (!m_cache || m_cache->size() < 5) return;
  m_cache->for_each([this](SimpleHashTable::Entry* e) {
    auto* entry = static_cast<BMCacheEntry*>(e);
    // get_tile and put_in_cache set the mark to 1, so tiles used in this frame stay.
    if (!entry->cached) BMCacheEntry::release(entry, m_cache.get());
  });
}

void GRenderLayer_geobitmap::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  if (!m_flat || !gfx) return;
  const uint32_t scale = renderer.resolution();
  // With hybrid images on and a map type other than 0, pictures are fully opaque; otherwise the
  // alpha follows the scale.
  const uint8_t alpha =
      static_cast<uint8_t>(hybrid_images() && renderer.map_type() != 0 ? 255 : tile_fade_alpha(scale));
  // Elevation tiles go through the image transform, which takes no alpha:
  // the fade of image tiles does not hide them.
  if (alpha == 0 && get_kind() != kLayerKindElevation) return;

  std::vector<uint32_t> subs;
  // Only level 15 nodes are split. Scale 0x7FFFFF still draws the whole node, 0x800000 asks for
  // depth 1 and 0x2000000 for depth 3.
  if (qnr_level(qnr) == 15 && scale > kSubtileScale1) {
    enumerate_subtiles(m_view, tile_rect(qnr, 0), scale <= kSubtileScale3 ? 1 : 3, subs);
  } else {
    // Sub-tile 0 stands for the whole node.
    subs.push_back(0);
  }
  const bool rotated = renderer.orientation() != 0;
  for (uint32_t sub : subs) {
    TileRect r = tile_rect(qnr, sub);
    // The shift is added only for drawing; the keys used for lookup and requests stay those of the
    // unshifted tile.
    if (m_shifted) {
      r.x += kShiftX;
      r.y += kShiftY;
    }
    const PackedGeoCoordinate tl{r.x, r.y + r.height}, tr{r.x + r.width, r.y + r.height}, br{r.x + r.width, r.y},
        bl{r.x, r.y};
    TileCorners c;
    c.top_left = renderer.project_flat(tl);
    c.top_right = renderer.project_flat(tr);
    c.bottom_right = renderer.project_flat(br);
    c.bottom_left = renderer.project_flat(bl);
    c.fixed[0] = renderer.project_flat(tl, 8);
    c.fixed[1] = renderer.project_flat(tr, 8);
    c.fixed[2] = renderer.project_flat(br, 8);
    c.fixed[3] = renderer.project_flat(bl, 8);
    // Testing this before get_tile keeps a tile recorded as absent from being requested again in
    // each frame.
    if (holds_key(m_missing, {qnr, sub})) {
      draw_placeholder(renderer, c);
      continue;
    }
    BMCacheEntry* bitmap = get_tile(qnr, m_manager, &sub);
    // No picture yet: the tile is left out now and tried again when the node is next drawn.
    if (!bitmap) continue;
    // Elevation tiles are always drawn through the image transform.
    if (!rotated && get_kind() != kLayerKindElevation) {
      // Without rotation two opposite corners describe the tile, and this is the path that applies
      // the fade.
      gfx->draw_bitmap_scaled(c.top_left.x, c.top_left.y, c.bottom_right.x, c.bottom_right.y, bitmap, alpha);
    } else {
      static constexpr double kUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
      gfx->draw_image_transformed(c.fixed, kUv, 4, bitmap);
    }
  }
}

// Chooses the picture by view: unrotated views render the document at the tile's exact size,
// rotated ones render a square for this call, and compact ones share two stored squares. The
// caller must have checked that the renderer has a gfx, as draw_qnode does.
void GRenderLayer_geobitmap::draw_placeholder(GMapRenderer& renderer, const TileCorners& c) {
  GGfx& gfx = *renderer.gfx();
  const int32_t w = c.bottom_right.x - c.top_left.x, h = c.bottom_right.y - c.top_left.y;
  const bool rotated = renderer.orientation() != 0;
  if (!rotated && !m_compact) {
    if (w <= 0 || h <= 0 || m_placeholder_doc.empty()) return;
    uint8_t* bmp = render_svg_to_bmp(m_placeholder_doc.data(), m_placeholder_doc.size(), w, h);
    if (!bmp) return;
    gfx.draw_bmp(c.top_left.x, c.top_left.y, bmp);
    mem_free(&bmp);
    return;
  }
  std::unique_ptr<BMCacheEntry> own;
  const BMCacheEntry* picture = nullptr;
  // The larger offset of the top edge sets the side: an edge from (0, 0) to (120, 160) gives 160.
  const int32_t side = std::max(std::abs(c.top_right.x - c.top_left.x), std::abs(c.top_right.y - c.top_left.y));
  if (rotated && !m_compact) {
    own.reset(make_placeholder(std::max(side, 1), std::max(side, 1)));
    picture = own.get();
  } else {
    std::unique_ptr<BMCacheEntry>& slot = side < 128 ? m_small_placeholder : m_large_placeholder;
    // Each slot is filled on first use and kept until release(). A side of 100 takes the 128
    // picture, a side of 300 the 256 one.
    if (!slot) slot.reset(make_placeholder(side < 128 ? 128 : 256, side < 128 ? 128 : 256));
    picture = slot.get();
  }
  if (!picture) return;
  static constexpr double kUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  gfx.draw_image_transformed(c.fixed, kUv, 4, picture);
}

// The caller owns the result. Its keys are 0 because placeholders are held outside the tile cache.
BMCacheEntry* GRenderLayer_geobitmap::make_placeholder(int32_t w, int32_t h) const {
  if (m_placeholder_doc.empty()) return nullptr;
  return svg_entry(m_placeholder_doc.data(), m_placeholder_doc.size(), w, h, 0, 0);
}

void GRenderLayer_geobitmap::put_in_cache(BMCacheEntry* entry) {
  // A failed load leaves no trace in the cache, so the next draw tries again.
  if (!entry) return;
  // release() drops the table, so a tile arriving before the next begin_draw needs a new one.
  if (!m_cache) m_cache = std::make_unique<SimpleHashTable>(16u, SimpleHashTable::Buckets::kMixed);
  // The mark lets the entry survive this frame's end_draw.
  entry->cached = 1;
  m_cache->insert(entry);
}

BMCacheEntry* GRenderLayer_geobitmap::get_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* sub) {
  // A non-zero sub-tile number is the key's second word; otherwise the resolution step is.
  const uint32_t word = key_word(sub);
  if (m_cache) {
    if (auto* hit = static_cast<BMCacheEntry*>(m_cache->find({qnr, word}))) {
      hit->cached = 1;
      return hit;
    }
  }
  BMCacheEntry* entry = load_tile(qnr, manager, sub);
  put_in_cache(entry);
  return entry;
}

BMCacheEntry* GRenderLayer_geobitmap::load_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* sub) {
  // Other codes use the outline or the offline packages alone and never reach the disk cache or a
  // download.
  if (!is_online_code()) return has_vector_outline() ? render_outline_tile(qnr) : load_offline_tile(qnr, manager, sub);
  // Without packages of this code in the map data, the offline lookup is skipped for every node.
  if (m_data_level == GMapRenderer::kAbsentLevel) return read_cached_tile(qnr, manager, sub);
  // Offline packages only: a node that is neither in a dataset nor in the
  // disk cache is not downloaded for its pictures.
  BMCacheEntry* entry = manager && manager->is_qnode_local(qnr) ? load_offline_tile(qnr, manager, sub) : nullptr;
  return entry ? entry : read_cached_tile(qnr, manager, sub);
}

BMCacheEntry* GRenderLayer_geobitmap::load_offline_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* sub) {
  if (!manager) return nullptr;
  const uint32_t s = sub ? *sub : 0;
  // Code 97 takes whole nodes from package 98 and only its sub-tiles from 97.
  const uint32_t package = m_code == 97 && s == 0 ? 98 : m_code;
  GPackageRef ref;
  BMCacheEntry* entry = nullptr;
  if (manager->get_package(qnr, package, ref) == 0 && !ref.empty()) {
    OfflineTileImage image;
    if (locate_offline_tile(ref.data(), ref.size(), s, image))
      entry = decode_tile_entry(image.data, image.size, qnr, key_word(sub), format(), m_step);
  }
  {
    // The reference is held until decoding is done, since the image is located within its data. It
    // is given back under the manager's lookup mutex, which the inner scope frees before
    // returning.
    MutexLock lock(&manager->lookup_mutex());
    ref.release();
  }
  return entry;
}

BMCacheEntry* GRenderLayer_geobitmap::read_cached_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* sub) {
  if (!manager) return nullptr;
  const uint32_t s = sub ? *sub : 0;
  const std::u16string suffix = tile_file_suffix(s);
  const GString path = manager->disk_cache().make_tile_path(qnr, suffix.c_str());
  GFile file;
  uint32_t size = 0;
  // A file that cannot be opened, cannot be measured or is empty counts as not downloaded and
  // leads to a request.
  if (file.open(path.c_str(), GFile::kOpenReadOnly) != 0 || file.size(&size) != 0 || size == 0) {
    request_tile({qnr, s});
    return nullptr;
  }
  std::vector<uint8_t> bytes(size);
  uint32_t got = 0;
  // A failed or short read gives no picture and starts no request.
  if (file.read(bytes.data(), size, &got) != 0 || got != size) return nullptr;
  // A file that does not decode stays where it is and is not asked again.
  return decode_cached_tile(bytes.data(), size, qnr, key_word(sub), format());
}

BMCacheEntry* GRenderLayer_geobitmap::render_outline_tile(uint32_t qnr) {
  if (m_outline.empty()) return nullptr;
  // Steps 0 and 1 give sides of 256 and 128; steps 2 and 3 both give 64.
  const int32_t side = m_step == 0 ? 256 : m_step == 1 ? 128 : 64;
  // The outline's view box stands for the tile's extent: the document is
  // drawn stretched over the tile.
  return svg_entry(m_outline.data(), static_cast<uint32_t>(m_outline.size()), side, side, qnr, m_step);
}

void GRenderLayer_geobitmap::erase_key(std::vector<TileKey>& list, TileKey key) {
  // Removes every copy of the key and does nothing if there is none.
  list.erase(std::remove(list.begin(), list.end(), key), list.end());
}

bool GRenderLayer_geobitmap::holds_key(const std::vector<TileKey>& list, TileKey key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

bool GRenderLayer_geobitmap::complete_tile(TileKey key, bool success, bool absent, uint8_t* bytes, uint32_t size) {
  bool keep = false;
  // A failure other than absence records nothing, so the tile can be requested again later.
  if (success || absent) {
    m_completing = true;
    // Same rule as key_word, with the step in force now rather than the one when the request
    // began.
    const uint32_t word = key.sub ? key.sub : m_step;
    if (m_cache && m_cache->find({key.qnr, word})) {
      // Already decoded from elsewhere; the bytes still go to the disk cache.
      keep = !absent && size >= 10;
    } else if (absent) {
      record_missing_tile(m_missing, key);
    } else if (BMCacheEntry* entry = decode_tile_entry(bytes, size, key.qnr, word, format(), 0)) {
      // Marking comes after decoding because the markers are written over the first bytes of the
      // image. Bytes that do not decode are neither cached nor kept.
      keep = mark_downloaded_tile(bytes, size);
      put_in_cache(entry);
    }
  }
  // The key leaves the pending list whatever the outcome, otherwise has_missing_tiles would stay
  // true.
  erase_key(m_pending, key);
  m_completing = false;
  return keep;
}

}  // namespace zcore

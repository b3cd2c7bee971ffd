#pragma once
// The image-tile layer (codes 27, 34 and 96 to 99): aerial pictures drawn
// under or over the vector map, offline from the map data's image packages,
// from the disk cache or downloaded from the image-tile host. Decoded tiles
// are kept in a bitmap cache trimmed to the tiles of the last frame; tiles
// the host reported absent show a placeholder picture (resource item 28).
// Tilted views draw no tiles (only the vector outline, when one is set).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/containers/SimpleHashTable.h"
#include "common/memory/MemBlock.h"
#include "render/image/BMCacheEntry.h"
#include "render/layers/GRenderLayer.h"
#include "render/layers/tiles/TilePath.h"

namespace zcore {

class GMapDataManager;
class GMemQNodeFile;
struct GeobitmapRequest;

class GRenderLayer_geobitmap : public GRenderLayer {
 public:
  static constexpr uint32_t kPlaceholderItem = 28;
  static constexpr uint32_t kFadeEndScale = 0x40000;
  static constexpr uint32_t kFadeStartScale = 9984;
  // Level-15 nodes are drawn from sub-tiles above these scales.
  static constexpr uint32_t kSubtileScale1 = 0x7FFFFF;
  static constexpr uint32_t kSubtileScale3 = 0x1FFFFFF;
  // The shift of the pictures in countries whose images are offset.
  static constexpr int32_t kShiftX = 72500, kShiftY = 15500;

  explicit GRenderLayer_geobitmap(uint32_t code);
  ~GRenderLayer_geobitmap() override;

  uint32_t get_kind() const override { return kLayerKindBitmap; }
  void release() override;
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void end_draw(GMapRenderer& renderer, uint16_t id) override;
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  // A new entry for the tile, or null: offline from the map data (codes 34
  // and 96 to 99 fall back to the disk cache and downloads), or the vector
  // outline when one is set (other codes).
  virtual BMCacheEntry* load_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* sub);
  // The cached entry for (qnr, sub, or the resolution step when sub is null
  // or 0), marked used; else load_tile's result, put into the cache.
  BMCacheEntry* get_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* sub);
  BMCacheEntry* load_offline_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* sub);
  BMCacheEntry* read_cached_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* sub);
  BMCacheEntry* render_outline_tile(uint32_t qnr);
  // The placeholder document rendered at w x h (format 2), or null.
  BMCacheEntry* make_placeholder(int32_t w, int32_t h) const;

  // Starts the download of a tile (or keeps it on the wanted list while
  // every transfer slot is busy); nothing without an online map server.
  void request_tile(TileKey key);
  bool has_missing_tiles() const { return !m_wanted.empty() || !m_pending.empty(); }
  void request_missing_tiles();

  // The image-tile host pattern of this layer (a URL prefix with one
  // hexadecimal field); empty: the manager's image-tile host.
  void set_tile_host(const std::string& host) { m_tile_host = host; }
  const std::string& tile_host() const { return m_tile_host; }

  // An SVG document drawn instead of bitmaps (owned copy): stretched over
  // each tile of codes other than 34 and 96 to 99, and over the whole view
  // in tilted views.
  void set_vector_outline(const void* document, uint32_t size);
  bool has_vector_outline() const { return !m_outline.empty(); }
  // The renderer's low-detail test, which nothing in the system turns on:
  // on, tiles decode as 3-byte R, G, B (format 4) and tilted views draw
  // them as in flat ones.
  void set_low_detail(bool on) { m_low_detail = on; }
  // Five-word records of the frame; every frame start empties the list.
  void add_frame_record(const std::array<uint32_t, 5>& record) { m_frame_list.push_back(record); }
  const std::vector<std::array<uint32_t, 5>>& frame_list() const { return m_frame_list; }

  uint32_t code() const { return m_code; }
  uint16_t resolution_step() const { return m_step; }
  bool flat() const { return m_flat; }
  bool compact() const { return m_compact; }
  const TileRect& view_rect() const { return m_view; }
  uint32_t cached_tiles() const { return m_cache ? m_cache->size() : 0; }
  const std::vector<TileKey>& missing_tiles() const { return m_missing; }
  const std::vector<TileKey>& wanted_tiles() const { return m_wanted; }
  const std::vector<TileKey>& pending_tiles() const { return m_pending; }
  std::vector<TileKey>& missing_list() { return m_missing; }
  bool has_placeholder_document() const { return !m_placeholder_doc.empty(); }

  // Whether tiles of this code take the country shift and downloads.
  bool is_online_code() const { return m_code == 34 || (m_code >= 96 && m_code <= 99); }
  // The process-wide hybrid-images flag (set by layers of codes 34 and 96
  // to 99, cleared only by the process reset).
  static bool hybrid_images();

  // The download's completion for a key: status 20 records the tile as
  // absent; otherwise success with bytes that decode caches the tile and
  // marks the bytes for the disk cache (true: keep them there).
  virtual bool complete_tile(TileKey key, bool success, bool absent, uint8_t* bytes, uint32_t size);

  // The base of tile URLs: "http://" image-tile host "/jpg/".
  virtual std::string tile_base_url() const;
  // The extension of tile URLs and the suffix of tile files.
  virtual const char* tile_extension() const { return "jpg"; }
  virtual std::u16string tile_suffix(uint32_t sub) const { return tile_file_suffix(sub); }
  // Whether stored downloads carry the cache markers over their first bytes.
  virtual bool marks_stored_tiles() const { return true; }
  // Drops the requests in flight (no completion runs; their sinks are not
  // stored). The destructor does this; a layer whose manager goes first
  // calls it before.
  void withdraw_requests();

 protected:
  static void download_done(void* context, bool success, GMemQNodeFile* sink);
  uint32_t key_word(const uint32_t* sub) const { return sub && *sub ? *sub : m_step; }
  uint32_t format() const { return m_compact ? 4u : 0u; }
  void put_in_cache(BMCacheEntry* entry);
  static void erase_key(std::vector<TileKey>& list, TileKey key);
  static bool holds_key(const std::vector<TileKey>& list, TileKey key);

  std::unique_ptr<SimpleHashTable> m_cache;
  bool m_flat = true;
  bool m_compact = false;
  bool m_low_detail = false;
  uint16_t m_step = 0;
  uint32_t m_code;
  TileRect m_view;
  bool m_shifted = false;  // the view lies in a country with shifted pictures
  uint8_t m_data_level = 255;
  std::vector<uint8_t> m_outline;
  std::vector<TileKey> m_missing;
  bool m_completing = false;
  std::vector<std::array<uint32_t, 5>> m_frame_list;
  std::vector<TileKey> m_wanted;
  std::vector<TileKey> m_pending;
  GMapDataManager* m_manager = nullptr;
  MemBlock m_placeholder_doc;
  std::unique_ptr<BMCacheEntry> m_small_placeholder;
  std::unique_ptr<BMCacheEntry> m_large_placeholder;
  std::string m_tile_host;
  std::vector<GeobitmapRequest*> m_requests;

 private:
  void draw_placeholder(GMapRenderer& renderer, const struct TileCorners& c);
  // The vector outline over the visible area, tilted like the map.
  void draw_outline_over_view(GMapRenderer& renderer);
};

}  // namespace zcore

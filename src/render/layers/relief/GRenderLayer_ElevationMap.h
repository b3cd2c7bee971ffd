#pragma once
// The elevation-tile layer (codes 92 to 94): tiles coloured and hill-shaded
// from height grids, read from the disk cache's "_d.cdt" files or downloaded
// from the elevation host under "/data/bitmaps/nasa/dem/" as zip archives
// kept unchanged. Parameter 0 is the vertical exaggeration of the shading
// (1 at construction): heights and sample spacing are both in metres.
#include <cstdint>
#include <string>

#include "render/layers/tiles/GRenderLayer_geobitmap.h"

namespace zcore {

class GRenderLayer_ElevationMap : public GRenderLayer_geobitmap {
 public:
  explicit GRenderLayer_ElevationMap(uint32_t code);

  uint32_t get_kind() const override { return kLayerKindElevation; }
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  BMCacheEntry* load_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* sub) override;
  // The tile of an archive's bytes for a node, or null.
  BMCacheEntry* decode_tile(uint32_t qnr, const uint8_t* bytes, uint32_t size) const;

  bool complete_tile(TileKey key, bool success, bool absent, uint8_t* bytes, uint32_t size) override;
  // "http://" elevation host "/data/bitmaps/nasa/dem/".
  std::string tile_base_url() const override;
  const char* tile_extension() const override { return "zip"; }
  std::u16string tile_suffix(uint32_t sub) const override;
  bool marks_stored_tiles() const override { return false; }
};

}  // namespace zcore

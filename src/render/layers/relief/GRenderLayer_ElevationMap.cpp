/*
 * Supplies relief tiles from elevation archives: a load looks for the archive in the disk cache,
 * shades it on a hit and requests a download on a miss. A finished download is not turned into a
 * picture; complete_tile only settles the bookkeeping and returns whether the bytes are worth
 * keeping, and a later load decodes them from the file.
 */
#include "render/layers/relief/GRenderLayer_ElevationMap.h"

#include <vector>

#include "common/files/GFile.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/layers/relief/ElevationArchive.h"
#include "render/layers/relief/ElevationShading.h"

namespace zcore {

GRenderLayer_ElevationMap::GRenderLayer_ElevationMap(uint32_t code) : GRenderLayer_geobitmap(code) { m_params[0] = 1; }

void GRenderLayer_ElevationMap::begin_draw(GMapRenderer& renderer, uint16_t id) {
  GRenderLayer_geobitmap::begin_draw(renderer, id);
  // Set after the base call, so the step is 0 whatever the base leaves in it.
  m_step = 0;
}

std::string GRenderLayer_ElevationMap::tile_base_url() const {
  if (!m_manager) return {};
  // A host set on the layer takes precedence over the manager's.
  const std::string host = m_tile_host.empty() ? m_manager->elevation_host() : m_tile_host;
  return "http://" + host + "/data/bitmaps/nasa/dem/";
}

std::u16string GRenderLayer_ElevationMap::tile_suffix(uint32_t sub) const {
  // Sub 0 yields the suffix that load_tile opens, so the two literals have to stay equal.
  return sub ? tile_file_suffix(sub) : std::u16string(u"_d.cdt");
}

BMCacheEntry* GRenderLayer_ElevationMap::decode_tile(uint32_t qnr, const uint8_t* bytes, uint32_t size) const {
  ElevationGrid grid;
  if (!read_elevation_archive(bytes, size, grid) || grid.width < 2 || grid.height < 2) return nullptr;
  return shade_elevation_tile(grid, qnr, static_cast<int32_t>(m_params[0]));
}

BMCacheEntry* GRenderLayer_ElevationMap::load_tile(uint32_t qnr, GMapDataManager* manager, const uint32_t* /*sub*/) {
  if (!manager) return nullptr;
  const GString path = manager->disk_cache().make_tile_path(qnr, u"_d.cdt");
  GFile file;
  uint32_t size = 0;
  // A file that cannot be opened or is empty counts as not downloaded and is requested. A short
  // read or an undecodable archive further down returns null without a request.
  if (file.open(path.c_str(), GFile::kOpenReadOnly) != 0 || file.size(&size) != 0 || size == 0) {
    request_tile({qnr, 0});
    return nullptr;
  }
  std::vector<uint8_t> bytes(size);
  uint32_t got = 0;
  if (file.read(bytes.data(), size, &got) != 0 || got != size) return nullptr;
  return decode_tile(qnr, bytes.data(), size);
}

bool GRenderLayer_ElevationMap::complete_tile(TileKey key, bool success, bool absent, uint8_t* /*bytes*/,
                                              uint32_t size) {
  // Nothing is decoded: the archive goes to the disk cache as it came.
  bool keep = false;
  if (success || absent) {
    m_completing = true;
    if (absent) {
      record_missing_tile(m_missing, key);
    } else {
      keep = size > 0;
    }
  }
  // The key leaves the pending set on every outcome. A plain failure does nothing more: the tile
  // is not recorded as missing.
  erase_key(m_pending, key);
  m_completing = false;
  return keep;
}

}  // namespace zcore

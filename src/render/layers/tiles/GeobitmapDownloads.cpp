// The downloads of GRenderLayer_geobitmap: requests on the map-server
// client's transfer slots, their completion on the host's thread and the
// replies kept in the disk cache as tile files.
#include <algorithm>
#include <cstring>
#include <new>

#include "mapdata/cache/GDiskCache.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/online/GHttp_win.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/image/TileCacheMarkers.h"
#include "render/layers/tiles/GRenderLayer_geobitmap.h"

namespace zcore {

// Context of one running download. m_requests holds its address until either download_done or
// withdraw_requests deletes the record; whichever comes first must be the only one to touch it.
struct GeobitmapRequest {
  GRenderLayer_geobitmap* layer;
  TileKey key;
  GMemQNodeFile* sink;
};

std::string GRenderLayer_geobitmap::tile_base_url() const {
  if (!m_manager) return {};
  const std::string host = m_tile_host.empty() ? m_manager->image_tile_host() : m_tile_host;
  return "http://" + host + "/jpg/";
}

void GRenderLayer_geobitmap::request_tile(TileKey key) {
  GMapDataManager* manager = m_manager;
  if (!manager || !manager->is_online()) return;
  GHttp* http = manager->downloader();
  // A key already on its way is not requested a second time.
  if (!http || holds_key(m_pending, key)) return;
  std::string url;
  tile_path(tile_base_url(), tile_extension(), key.qnr, key.sub, url);
  if (url.size() >= GHttp::kUrlBytes) return;
  auto* sink = new (std::nothrow) GMemQNodeFile(key.qnr, &manager->disk_cache(), true);
  auto* record = sink ? new (std::nothrow) GeobitmapRequest{this, key, sink} : nullptr;
  // Either allocation may have failed. Deleting a null sink does nothing, so one branch covers
  // both cases.
  if (!record) {
    delete sink;
    return;
  }
  const std::u16string suffix = tile_suffix(key.sub);
  sink->set_extension(GString(suffix.c_str()));
  m_requests.push_back(record);
  // Put on the pending list first: a refusal completes at once and takes
  // the key off again.
  m_pending.push_back(key);
  if (http->start_request(url.c_str(), sink, &GRenderLayer_geobitmap::download_done, record) == GHttp::kStarted) {
    erase_key(m_wanted, key);
    return;
  }
  // A refusal has already run download_done, which deleted record and sink, so only the key may be
  // used from here on. It goes back on the wanted list for a later request_missing_tiles.
  if (!holds_key(m_wanted, key)) m_wanted.push_back(key);
}

void GRenderLayer_geobitmap::request_missing_tiles() {
  // A copy, because request_tile erases from and appends to m_wanted, which would invalidate the
  // iterators of a loop over the member itself.
  const std::vector<TileKey> wanted = m_wanted;
  for (const TileKey& key : wanted) request_tile(key);
}

void GRenderLayer_geobitmap::download_done(void* context, bool success, GMemQNodeFile* sink) {
  auto* record = static_cast<GeobitmapRequest*>(context);
  GRenderLayer_geobitmap& layer = *record->layer;
  auto& live = layer.m_requests;
  // Taken off the list before anything else happens, so withdraw_requests cannot find this record
  // and free it a second time.
  live.erase(std::remove(live.begin(), live.end(), record), live.end());
  const bool absent = sink && sink->reply_status() == GHttp_win::kNotFoundStatus;
  bool keep = false;
  if (sink && sink->has_buffer() && (success || absent)) {
    // complete_tile works on a copy, so nothing it does to the bytes reaches the sink; the markers
    // below are therefore written to the sink separately.
    std::vector<uint8_t> bytes(sink->data(), sink->data() + sink->byte_size());
    keep = layer.complete_tile(record->key, success && !absent, absent, bytes.data(),
                               static_cast<uint32_t>(bytes.size()));
    if (keep && layer.marks_stored_tiles()) {
      // The markers go into the stored bytes.
      sink->seek(0, 0);
      sink->write(kTileCacheMarker1, 4);
      sink->seek(6, 0);
      sink->write(kTileCacheMarker2, 4);
    }
  } else {
    layer.complete_tile(record->key, false, absent, nullptr, 0);
  }
  if (sink) {
    if (!keep) sink->close();
    delete sink;
  }
  delete record;
}

void GRenderLayer_geobitmap::withdraw_requests() {
  if (m_requests.empty()) return;
  GHttp* http = m_manager ? m_manager->downloader() : nullptr;
  // Dropped without a callback, the records and sinks are ours.
  if (http) {
    // Each request is cancelled before the first record is freed, since the downloader is given
    // the record's address to find its requests by.
    for (GeobitmapRequest* record : m_requests) http->cancel_requests(record);
  }
  for (GeobitmapRequest* record : m_requests) {
    record->sink->close();
    delete record->sink;
    delete record;
  }
  m_requests.clear();
  // The keys of withdrawn requests are forgotten here, not moved back to m_wanted.
  m_pending.clear();
}

}  // namespace zcore

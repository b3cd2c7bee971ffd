#include "mapdata/online/GMapServerFetcher.h"

#include <new>

#include "common/threads/MutexLock.h"
#include "mapdata/online/GHttp_win.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/online/GMapDataVersion.h"
#include "mapdata/container/GMemQNodeFile.h"

namespace zcore {

GMapServerFetcher::GMapServerFetcher(GMapDataManager& manager, GHttp_win* downloader)
    : m_manager(manager), m_downloader(downloader) {}

GMapServerFetcher::~GMapServerFetcher() {
  // Completions run while this object is still whole.
  delete m_downloader;
  m_downloader = nullptr;
}

Status GMapServerFetcher::fetch_qnode(uint32_t qnr) {
  if (!m_downloader) return kNotYetAvailable;
  // A failed query still leaves a version (the defaults), so this runs at
  // most once while the process knows none.
  if (!process_data_version().is_known()) m_version.update_data_version(*m_downloader);
  if (!m_manager.is_online_header_installed()) {
    request_header();
    return kNotYetAvailable;
  }
  return m_downloader->queue_tile_request(qnr, GHttp::kAllPackages);
}

void GMapServerFetcher::process() {
  if (m_downloader) m_downloader->process();
}

uint32_t GMapServerFetcher::completed_transfers() const {
  return m_downloader ? m_downloader->completed_transfers() : 0;
}

void GMapServerFetcher::request_header() {
  MutexLock lock(&m_manager.lookup_mutex());
  GMapDataHeader* header = m_manager.get_main_header();
  if (!header || header->fetch_pending) return;
  char url[kHeaderUrlBytes];
  if (m_downloader->build_map_request(url, sizeof url, 0, GHttp::kAllPackages) != kOk) return;
  GMemQNodeFile* sink = new (std::nothrow) GMemQNodeFile(kHeaderReplyId, m_downloader->disk_cache(), true);
  if (!sink) return;
  // A refused start completes at once, which clears the flag again.
  header->fetch_pending = true;
  m_downloader->start_request(url, sink, header_arrived, this);
}

void GMapServerFetcher::header_arrived(void* context, bool success, GMemQNodeFile* sink) {
  GMapServerFetcher& self = *static_cast<GMapServerFetcher*>(context);
  GMapDataManager& manager = self.m_manager;
  MutexLock lock(&manager.lookup_mutex());
  GMapDataHeader* header = manager.get_main_header();
  if (header) {
    header->fetch_pending = false;
    // Read aside first: a broken reply leaves header 0 as it was.
    GMapDataHeader reply(&manager);
    if (success && sink && reply.read_header(*sink) == kOk &&
        header->assign(reply.raw_bytes(), reply.raw_size()) == kOk) {
      manager.install_main_header();
    }
  }
  if (sink) {
    // Closed first, so the reply is not stored.
    sink->close();
    delete sink;
  }
}

}  // namespace zcore

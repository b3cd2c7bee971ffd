#pragma once
// The map-data manager's own map server: the downloader of its disk cache
// (three connection slots) and the steps of an online lookup that reach the
// server. A lookup that misses the datasets and the disk cache first learns
// the server's data version (once per process, synchronously, while none is
// known), then waits for the online header (requested as qnr 0 and
// installed as header 0 when it arrives), then queues the node's tile.
//
// Runs on the host's thread under the manager's lookup mutex (poll: also
// under its poll mutex); completions of the header request come inside
// process() or when the downloader is deleted.
#include <cstdint>

#include "common/core/Status.h"
#include "mapdata/online/GMapDataVersionQuery.h"
#include "mapdata/online/GOnlineFetcher.h"

namespace zcore {

class GDiskCache;
class GHttp_win;
class GMapDataManager;
class GMemQNodeFile;

class GMapServerFetcher : public GOnlineFetcher {
 public:
  // The reply sink of the header request.
  static constexpr uint32_t kHeaderReplyId = 0xFFFFFFFAu;  // -6
  static constexpr uint32_t kHeaderUrlBytes = 512;

  // Takes the downloader over (null: lookups answer 0x48000002).
  GMapServerFetcher(GMapDataManager& manager, GHttp_win* downloader);
  // Deletes the downloader: its transfers complete as failed (an unfinished
  // header request ends its pending state), then its workers stop.
  ~GMapServerFetcher() override;
  GMapServerFetcher(const GMapServerFetcher&) = delete;
  GMapServerFetcher& operator=(const GMapServerFetcher&) = delete;

  Status fetch_qnode(uint32_t qnr) override;
  void process() override;
  uint32_t completed_transfers() const override;

  GHttp_win* downloader() const { return m_downloader; }

 private:
  // Starts the header request unless one is pending.
  void request_header();
  static void header_arrived(void* context, bool success, GMemQNodeFile* sink);

  GMapDataManager& m_manager;
  GHttp_win* m_downloader;
  GMapDataVersionQuery m_version;
};

}  // namespace zcore

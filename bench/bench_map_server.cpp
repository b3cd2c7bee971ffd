// Map-server client on loopback: 10 or 100 tiles requested in waves of five
// (three on the connection slots, two waiting in the queue), from the
// request to the node record in the cache, against as many sequential plain
// HttpClient GETs of the same reply in the same run (a new client, so a new
// connection, each). The server keeps connections open between replies.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/http/HttpClient.h"
#include "common/http/HttpResponse.h"
#include "fixtures/ContainerWriter.h"
#include "mapdata/cache/GDiskCache.h"
#include "mapdata/online/GHttp_win.h"
#include "mapdata/cache/GOpenFileTable.h"
#include "mapdata/cache/QblockEntry.h"
#include "support/LoopbackHttpServer.h"

namespace {

using Steady = std::chrono::steady_clock;

// The wave size equals what the slots and the queue hold together, so a whole wave can be in hand
// at once. Tile counts given to BM_TileWaves must be multiples of it: 10 makes two waves of five,
// while 12 would request 15 tiles and count 12.
constexpr uint32_t kWave = zcore::GHttp::kStartRecords + zcore::GHttp::kMaxQueuedTiles;

// The content is fixed, so a later call gives the size of the body the server sends. The two
// packages hold 12,400 bytes, about 12.1 KiB, before what the container adds.
std::string tile_body() {
  zgeo_fixtures::QNodeTree tree(0x4000);
  tree.root().add(53, zgeo_fixtures::Bytes(12000, 0x5A));
  tree.root().add(82, zgeo_fixtures::Bytes(400, 0x11));
  const zgeo_fixtures::Bytes bytes = zgeo_fixtures::ContainerWriter::tile(tree);
  return std::string(bytes.begin(), bytes.end());
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zgeo-bench-XXXXXX").string();
    // mkdtemp writes the final name into pattern itself. If it fails, m_path stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  // Widens byte by byte, which keeps the path right as long as it is ASCII.
  std::u16string u16() const { return std::u16string(m_path.begin(), m_path.end()); }

 private:
  std::string m_path;
};

struct Loopback {
  Loopback() {
    zgeo_test::HttpReply reply;
    reply.body = tile_body();
    server.set_reply("", "/qb", reply);
    server.set_keep_alive(true);
    host = "localhost:" + std::to_string(server.port());
  }
  zgeo_test::LoopbackHttpServer server;
  std::string host;
};

// Built at the first call and kept until the program exits, so both benchmarks fetch the same
// reply from the same server.
Loopback& loopback() {
  static Loopback instance;
  return instance;
}

void BM_TileWaves(benchmark::State& state) {
  const uint32_t tile_count = static_cast<uint32_t>(state.range(0));
  Loopback& net = loopback();
  // The server outlives a single run and its count goes on rising, so the run's own connections
  // are the difference from this value.
  const size_t connections_before = net.server.connection_count();
  ScratchDir dir;
  zcore::GOpenFileTable files;
  // Declaration order matters: http is destroyed before the cache it points to, the cache before
  // the file table, and the folder goes last.
  zcore::GDiskCache cache;
  files.set_memory_counter(&cache.memory_counter());
  cache.init(dir.u16().c_str(), 0, &files);
  cache.create_directories();
  zcore::GHttp_win http(zcore::GHttp_win::kMapDownloaderSlots, &cache);
  http.set_host(net.host.c_str());

  // Runs on across waves and rounds, so no tile is asked for twice although the cache folder
  // stays. With 10 tiles a round, the second round starts at 0x1000A.
  uint32_t next_qnr = 0x10000;
  uint64_t tiles = 0;
  uint64_t loaded = 0;
  double latency_ms = 0;
  for (auto _ : state) {
    // A fresh record cache each round, so records do not pile up.
    state.PauseTiming();
    // Reopened in place, because http keeps the address of this cache object.
    cache.close();
    cache.init(dir.u16().c_str(), 0, &files);
    state.ResumeTiming();
    for (uint32_t wave = 0; wave < tile_count; wave += kWave) {
      const uint32_t first = next_qnr;
      Steady::time_point requested[kWave];
      bool finished[kWave] = {};
      for (uint32_t i = 0; i < kWave; ++i) {
        // Taken before queueing, so the latency includes a tile's wait for a free slot.
        requested[i] = Steady::now();
        http.queue_tile_request(next_qnr++, 255);
      }
      for (uint32_t left = kWave; left > 0;) {
        http.process();
        for (uint32_t i = 0; i < kWave; ++i) {
          if (finished[i]) continue;
          const zcore::QblockEntry* s = cache.find_state(first + i, zcore::QblockEntry::kNodeFile);
          // A tile is finished once its state entry is gone or has another status. A failed
          // request therefore ends the wait too, which is why loaded is counted separately.
          if (s && s->status == zcore::kNotYetAvailable) continue;
          finished[i] = true;
          --left;
          // Latencies within a wave overlap: five tiles of 2 ms side by side add 10 ms here, and
          // dividing by the tile count gives 2 ms again.
          latency_ms += std::chrono::duration<double, std::milli>(Steady::now() - requested[i]).count();
          if (cache.find_record(first + i, zcore::GDiskCache::kOnlineSource)) ++loaded;
        }
        if (left) std::this_thread::yield();
      }
    }
    tiles += tile_count;
  }
  state.counters["tiles"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kIsRate);
  state.counters["connections_per_tile"] =
      static_cast<double>(net.server.connection_count() - connections_before) / static_cast<double>(tiles ? tiles : 1);
  state.counters["loaded"] = static_cast<double>(loaded) / static_cast<double>(tiles ? tiles : 1);
  state.counters["KiB_per_tile"] = static_cast<double>(tile_body().size()) / 1024.0;
  // From a tile's request to its record in the cache.
  state.counters["ms_per_tile"] = latency_ms / static_cast<double>(tiles ? tiles : 1);
}
BENCHMARK(BM_TileWaves)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainSequentialGets(benchmark::State& state) {
  const uint32_t tile_count = static_cast<uint32_t>(state.range(0));
  Loopback& net = loopback();
  const std::string url = "http://map." + net.host + "/qb?00";
  uint64_t bytes = 0;
  uint64_t gets = 0;
  double latency_ms = 0;
  char chunk[8192];
  for (auto _ : state) {
    for (uint32_t i = 0; i < tile_count; ++i) {
      const Steady::time_point start = Steady::now();
      // Constructed after the start time is taken, so connecting is part of the measured GET.
      zcore::HttpClient client("");
      uint32_t status = 0;
      zcore::HttpResponse* response = nullptr;
      if (client.open() != 0 || client.get(url.c_str(), &status) != 0 || client.take_response(&response) != 0) {
        state.SkipWithError("GET failed");
        return;
      }
      // A read of 0 bytes ends the body. At 8192 bytes a chunk, this reply needs at least two
      // reads before that.
      for (;;) {
        const uint32_t n = response->read(chunk, sizeof chunk);
        if (n == 0) break;
        bytes += n;
      }
      // take_response leaves the response to the caller, who deletes it while the client still
      // exists.
      delete response;
      latency_ms += std::chrono::duration<double, std::milli>(Steady::now() - start).count();
      ++gets;
    }
  }
  state.counters["gets"] = benchmark::Counter(static_cast<double>(gets), benchmark::Counter::kIsRate);
  state.counters["ms_per_get"] = latency_ms / static_cast<double>(gets ? gets : 1);
  state.counters["KiB_per_get"] = static_cast<double>(bytes) / 1024.0 / static_cast<double>(gets ? gets : 1);
}
BENCHMARK(BM_PlainSequentialGets)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

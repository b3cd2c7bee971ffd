// The map-data manager against the loopback map server: the version
// request, the online header (qnr 0), the tile downloads of a parent chain,
// the disk cache afterwards, and the faults a server can commit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/online/GHttp_win.h"
#include "mapdata/online/GMapDataVersion.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/MapServerRequests.h"
#include "support/LoopbackHttpServer.h"

using namespace zcore;
using namespace zgeo_test;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

uint32_t child_of(uint32_t qnr, uint32_t index) {
  uint32_t x, y;
  const uint32_t level = qnr_split(qnr, x, y);
  return qnr_make(2 * x + (index & 1), 2 * y + (index >> 1), level + 1);
}

std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

HttpReply reply_of(const std::string& body) {
  HttpReply r;
  r.body = body;
  return r;
}

// A level-3 tile whose child 1 (level 4) has a tile of its own, which holds
// the level-5 node `leaf` with package 7; the dataset holds node `local`.
struct Chain {
  uint32_t top = qnr_make(5, 2, 3);
  uint32_t mid = child_of(top, 1);
  uint32_t leaf = child_of(mid, 2);
  uint32_t sibling = child_of(mid, 3);
  uint32_t local = qnr_make(1, 1, 2);
  Bytes leaf_body = pattern_bytes(5000, 7);
  Bytes sibling_body = pattern_bytes(40, 8);
  Bytes local_body = pattern_bytes(20, 9);

  std::string top_tile() const {
    QNodeTree tree(top);
    tree.root().add(1, {3});
    tree.root().external[1] = true;
    return text_of(ContainerWriter::tile(tree));
  }
  std::string mid_tile() const {
    QNodeTree tree(mid);
    tree.node(leaf).add(7, leaf_body);
    tree.node(sibling).add(7, sibling_body);
    return text_of(ContainerWriter::tile(tree));
  }
  QNodeTree dataset() const {
    QNodeTree tree;
    tree.node(local).add(7, local_body);
    return tree;
  }
};

// What the server was asked, in order: 'V' for the version, the qnr of
// each map request (0 for the header).
struct Asked {
  int versions = 0;
  std::vector<uint32_t> map_qnrs;
  size_t count(uint32_t qnr) const {
    size_t n = 0;
    for (uint32_t q : map_qnrs) n += q == qnr;
    return n;
  }
};

class ManagerOnlineMT : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_TRUE(server.ok());
    host = "localhost:" + std::to_string(server.port());
    server.set_responder([this](const HttpRequestRecord& request, HttpReply& reply) {
      return respond(request, reply);
    });
  }
  void TearDown() override {
    server.set_responder(nullptr);
    ManagerTest::TearDown();
  }

  // Map requests: the header for qnr 0, a fault while one is set for the
  // qnr (each use counts down), else the served tile or 404.
  bool respond(const HttpRequestRecord& request, HttpReply& reply) {
    if (request.host.rfind("map.", 0) != 0 || request.target.rfind("/qb?", 0) != 0) return false;
    const std::vector<RequestField> fields = request_fields(request.target);
    const RequestField* q = field(fields, 22);
    const uint32_t qnr = q ? q->u32() : 0;
    std::lock_guard<std::mutex> lock(mutex);
    auto fault = faults.find(qnr);
    if (fault != faults.end() && fault->second.second != 0) {
      --fault->second.second;
      reply = fault->second.first;
      return true;
    }
    auto tile = tiles.find(qnr);
    if (tile == tiles.end()) return false;
    reply = reply_of(tile->second);
    return true;
  }

  void serve(uint32_t qnr, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex);
    tiles[qnr] = body;
  }
  // The next `times` requests for the qnr get the fault.
  void fault(uint32_t qnr, const HttpReply& reply, int times) {
    std::lock_guard<std::mutex> lock(mutex);
    faults[qnr] = {reply, times};
  }
  void serve_chain() {
    serve(0, text_of(ContainerWriter::dataset(header_body({}), QNodeTree())));
    serve(chain.top, chain.top_tile());
    serve(chain.mid, chain.mid_tile());
  }

  Asked asked() const {
    Asked a;
    for (const HttpRequestRecord& r : server.requests()) {
      if (r.host.rfind("ver.", 0) == 0) ++a.versions;
      if (r.host.rfind("map.", 0) != 0) continue;
      const std::vector<RequestField> fields = request_fields(r.target);
      const RequestField* q = field(fields, 22);
      a.map_qnrs.push_back(q ? q->u32() : 0);
    }
    return a;
  }

  Status init_online(GMapDataManager& manager, uint32_t timeout_ms = 5000) {
    manager.set_map_server_host(host.c_str());
    manager.set_map_server_timeout_ms(timeout_ms);
    return init(manager, header_body({}), chain.dataset());
  }

  // Asks for the leaf's package, polling in between, until it comes or
  // the limit passes; its bytes (empty when it never came).
  Bytes fetch_leaf(GMapDataManager& manager, std::chrono::milliseconds limit = 15s) {
    Bytes got;
    poll_until(
        manager, [&] { return !(got = package_bytes(manager, chain.leaf, 7)).empty(); }, limit);
    return got;
  }

  static std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool tile_on_disk(uint32_t qnr) const { return std::filesystem::exists(files.tile_path(qnr)); }

  LoopbackHttpServer server;
  std::string host;
  Chain chain;
  std::mutex mutex;
  std::map<uint32_t, std::string> tiles;
  std::map<uint32_t, std::pair<HttpReply, int>> faults;
};

}  // namespace

TEST_F(ManagerOnlineMT, DownloadsTheParentChainAndKeepsItOnDisk) {
  serve_chain();
  // Tags 40, 41 and 42: 3, 1 and 9.
  server.set_reply("ver.localhost", "/vt", reply_of("28040003000000" "29040001000000" "2A040009000000" "000000"));
  {
    GMapDataManager manager;
    ASSERT_EQ(init_online(manager), 0u);
    EXPECT_TRUE(manager.is_online());
    ASSERT_NE(manager.downloader(), nullptr);

    // Nothing known yet: the version, then the header.
    Status s = 0;
    EXPECT_TRUE(package_bytes(manager, chain.leaf, 7, &s).empty());
    EXPECT_EQ(s, kNotYetAvailable);
    ASSERT_TRUE(server.wait_for_requests(2, 5s));
    Asked a = asked();
    EXPECT_EQ(a.versions, 1);
    EXPECT_EQ(a.map_qnrs, std::vector<uint32_t>{0});
    EXPECT_EQ(server.requests()[0].host.rfind("ver.", 0), 0u) << "the version comes first";
    EXPECT_EQ(process_data_version().values[2], 9u);

    ASSERT_TRUE(poll_until(manager, [&] { return manager.is_online_header_installed(); }));
    EXPECT_EQ(manager.find_qnode(chain.leaf), kNotYetAvailable);
    EXPECT_EQ(manager.find_qnode(chain.leaf), kNotYetAvailable) << "a pending tile is not asked twice";

    EXPECT_EQ(fetch_leaf(manager), chain.leaf_body);
    a = asked();
    EXPECT_EQ(a.versions, 1) << "the version is asked once";
    EXPECT_EQ(a.map_qnrs, (std::vector<uint32_t>{0, chain.top, chain.mid})) << "from level 3 down, once each";
    EXPECT_EQ(package_bytes(manager, chain.sibling, 7), chain.sibling_body) << "in the tile already held";
    EXPECT_EQ(package_bytes(manager, chain.local, 7), chain.local_body);
    EXPECT_EQ(asked().map_qnrs.size(), 3u);
    for (const HttpRequestRecord& r : server.requests()) {
      if (r.host.rfind("map.", 0) != 0) continue;
      const std::vector<RequestField> fields = request_fields(r.target);
      const RequestField* tag23 = field(fields, 23);
      ASSERT_NE(tag23, nullptr);
      EXPECT_EQ(tag23->u32(), 3u) << "the version is echoed";
    }
  }
  // Stored when the records went at shutdown.
  EXPECT_EQ(file_text(files.tile_path(chain.top)), chain.top_tile());
  EXPECT_EQ(file_text(files.tile_path(chain.mid)), chain.mid_tile());
  EXPECT_TRUE(tile_on_disk(chain.mid));

  // Downloads off: everything from the disk cache and the saved header.
  GMapDataManager offline;
  ASSERT_EQ(init(offline, header_body({}), chain.dataset()), 0u);
  EXPECT_FALSE(offline.is_online());
  EXPECT_TRUE(offline.is_online_header_installed());
  EXPECT_EQ(package_bytes(offline, chain.leaf, 7), chain.leaf_body);
  EXPECT_EQ(asked().map_qnrs.size(), 3u);
}

TEST_F(ManagerOnlineMT, AKnownVersionSendsNoVersionRequest) {
  serve_chain();
  // Values 3, 1, 9, 0, 0, the marker and a total of 0.
  Bytes config;
  for (uint32_t v : {3u, 1u, 9u, 0u, 0u, 0xFFFFFFFFu, 0u, 0u})
    for (int i = 0; i < 4; ++i) config.push_back(static_cast<uint8_t>(v >> (8 * i)));
  files.write_root_file("config.cfg", config);

  GMapDataManager manager;
  ASSERT_EQ(init_online(manager), 0u);
  EXPECT_EQ(fetch_leaf(manager), chain.leaf_body);
  EXPECT_EQ(asked().versions, 0);
  for (const HttpRequestRecord& r : server.requests()) {
    const std::vector<RequestField> fields = request_fields(r.target);
    ASSERT_NE(field(fields, 23), nullptr);
    EXPECT_EQ(field(fields, 23)->u32(), 3u);
    EXPECT_EQ(field(fields, 24)->u32(), 1u);
    EXPECT_EQ(field(fields, 26)->u32(), 9u);
  }
}

TEST_F(ManagerOnlineMT, AShortReplyIsAskedForAgain) {
  serve_chain();
  HttpReply cut = reply_of(chain.top_tile());
  cut.cut_after = 3;  // shorter than declared
  fault(chain.top, cut, 1);
  HttpReply one_byte = reply_of("\x01");
  fault(chain.mid, one_byte, 1);

  GMapDataManager manager;
  ASSERT_EQ(init_online(manager), 0u);
  EXPECT_EQ(fetch_leaf(manager), chain.leaf_body);
  EXPECT_EQ(asked().count(chain.top), 2u);
  EXPECT_EQ(asked().count(chain.mid), 2u);
}

TEST_F(ManagerOnlineMT, AnUnparsableTileIsAskedThreeTimesThenFailed) {
  serve_chain();
  fault(chain.top, reply_of(std::string(300, '\xFF')), 100);
  GMapDataManager manager;
  ASSERT_EQ(init_online(manager), 0u);
  Status s = kNotYetAvailable;
  EXPECT_TRUE(poll_until(manager, [&] { return (s = manager.find_qnode(chain.leaf)) != kNotYetAvailable; }));
  EXPECT_EQ(s, kAbsentNode);
  EXPECT_EQ(asked().count(chain.top), 3u);
  // Failed until shutdown.
  poll_until(manager, [] { return false; }, 100ms);
  EXPECT_EQ(manager.find_qnode(chain.top), kAbsentNode);
  EXPECT_EQ(asked().count(chain.top), 3u);
  manager.shutdown();
  EXPECT_FALSE(tile_on_disk(chain.top));
}

TEST_F(ManagerOnlineMT, ServerFaultsAreSurvived) {
  HttpReply hang_up;
  hang_up.hang_up = true;
  HttpReply closed_early = reply_of(std::string(4000, 'x'));
  closed_early.cut_after = 100;
  HttpReply error = reply_of("oops");
  error.status = 500;
  HttpReply stall = reply_of(std::string(4000, 'x'));
  stall.cut_after = 50;
  stall.cut = HttpReply::Cut::kStall;
  HttpReply silent;
  silent.silent = true;
  HttpReply garbage;
  garbage.raw = std::string("\x01\x02garbage\xFF\r\n\r\n\x00\x00", 16);
  struct Case {
    const char* name;
    bool header;  // the fault hits the header request, else the level-3 tile
    HttpReply reply;
  };
  const Case cases[] = {
      {"hang up", false, hang_up}, {"closed early", false, closed_early}, {"500", false, error},
      {"stall", false, stall},     {"silent", false, silent},            {"garbage", false, garbage},
      {"header 500", true, error}, {"header garbage", true, garbage},    {"header stall", true, stall},
  };
  constexpr uint32_t kTimeoutMs = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManagerFiles fresh;
    serve_chain();
    const uint32_t target = c.header ? 0 : chain.top;
    fault(target, c.reply, 2);
    const size_t before = asked().count(target);
    {
      GMapDataManager manager;
      manager.set_map_server_host(host.c_str());
      manager.set_map_server_timeout_ms(kTimeoutMs);
      ASSERT_EQ(manager.init(fresh.dataset("map.cdt", header_body({}), chain.dataset()), fresh.root16().c_str(), 0),
                0u);
      // Both faulty replies, then the real one: the leaf arrives.
      EXPECT_EQ(fetch_leaf(manager), chain.leaf_body);
      EXPECT_EQ(asked().count(target) - before, 3u);
      // A fault in flight at shutdown ends within the time-outs.
      fault(child_of(chain.top, 0), c.reply, 1);
      EXPECT_EQ(manager.find_qnode(child_of(chain.top, 0)), kNotYetAvailable);
      const auto start = Clock::now();
      manager.shutdown();
      EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(GHttp_win::kStopTimeoutMs));
    }
    EXPECT_TRUE(std::filesystem::exists(fresh.tile_path(chain.top)));
    EXPECT_FALSE(std::filesystem::exists(fresh.tile_path(child_of(chain.top, 0)))) << "nothing half-written";
    reset_process_state();
  }
}

namespace {

// A service request whose completion pushes the record cache over its trim
// threshold and looks up two nodes: one of the dataset and one of the
// online source.
struct LookupInCallback {
  GMapDataManager* manager = nullptr;
  const Chain* chain = nullptr;
  int calls = 0;
  Bytes local;
  Bytes sibling;

  static void callback(void* context, bool, GMemQNodeFile* sink) {
    auto* self = static_cast<LookupInCallback*>(context);
    ++self->calls;
    // Over the trim threshold from here: the lookups below would trim.
    self->manager->disk_cache().memory_counter().add(GDiskCache::kTrimHighMark * 2);
    self->local = package_bytes(*self->manager, self->chain->local, 7);
    self->sibling = package_bytes(*self->manager, self->chain->sibling, 7);
    if (sink) {
      sink->close();
      delete sink;
    }
  }
};

}  // namespace

TEST_F(ManagerOnlineMT, ACompletionLooksUpWhileTheRecordCacheIsOverItsThreshold) {
  serve_chain();
  GMapDataManager manager;
  ASSERT_EQ(init_online(manager), 0u);
  ASSERT_EQ(fetch_leaf(manager), chain.leaf_body);

  server.set_reply("loc.localhost", "/lc", reply_of("answer"));
  LookupInCallback lookup;
  lookup.manager = &manager;
  lookup.chain = &chain;
  char url[512];
  ASSERT_EQ(manager.downloader()->build_location_request(url, sizeof url, 1, u"x", nullptr, nullptr, nullptr), 0u);
  ASSERT_EQ(manager.downloader()->start_request(url, service_sink(), LookupInCallback::callback, &lookup), 0u);
  // Wait for the reply without completing it.
  GHttp_win& http = *manager.downloader();
  auto replied = [&] {
    for (uint32_t i = 0; i < http.slot_count(); ++i)
      if (http.slot_state(i) == GHttp_win::kDone || http.slot_state(i) == GHttp_win::kFailed) return true;
    return false;
  };
  const auto end = Clock::now() + 10s;
  while (!replied() && Clock::now() < end) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(replied());

  // The lookup's own poll completes the request, whose lookups must not
  // free the record this lookup holds.
  EXPECT_EQ(package_bytes(manager, chain.leaf, 7), chain.leaf_body);
  EXPECT_EQ(lookup.calls, 1);
  EXPECT_EQ(lookup.local, chain.local_body) << "the nested lookup walked its own sources";
  EXPECT_EQ(lookup.sibling, chain.sibling_body);
  manager.disk_cache().memory_counter().subtract(GDiskCache::kTrimHighMark * 2);
}

// The manager on several threads (run under ThreadSanitizer): lookups,
// package references and polls together, whose completions look up again
// (the lookup mutex is always taken before the poll mutex), and decoders
// released from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/coding/GBitReader.h"
#include "common/geometry/Qnr.h"
#include "common/threads/MutexLock.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/ManagerFixture.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

constexpr uint32_t kNodes = 32;
// Row 9 of level 6, columns 0 to 31. The lookups meant for the online source use row 40, so they
// never name one of these nodes.
uint32_t node(uint32_t i) { return qnr_make(i, 9, 6); }

// A map server whose completions look a node up again.
class ReenteringFetcher : public GOnlineFetcher {
 public:
  explicit ReenteringFetcher(GMapDataManager& manager) : m_manager(manager) {}
  Status fetch_qnode(uint32_t) override {
    fetched.fetch_add(1);
    return kNotYetAvailable;
  }
  void process() override {
    processed.fetch_add(1);
    // Runs from a poll, possibly one made by a reader's own lookup. The index stays below 32, so
    // the node is in the dataset and any status but kOk is a failure.
    if (m_manager.find_qnode(node(processed.load() % kNodes)) != kOk) failures.fetch_add(1);
  }

  // Atomic because the poller and the readers can be in the fetcher at the same time.
  std::atomic<int> fetched{0};
  std::atomic<int> processed{0};
  std::atomic<int> failures{0};

 private:
  GMapDataManager& m_manager;
};

// A map server whose every process() installs a new header 0 in turn, as
// the online header's arrival does from poll.
class HeaderInstallingFetcher : public GOnlineFetcher {
 public:
  HeaderInstallingFetcher(GMapDataManager& manager, Bytes a, Bytes b)
      : m_manager(manager), m_bodies{std::move(a), std::move(b)} {}
  Status fetch_qnode(uint32_t) override { return kNotYetAvailable; }
  void process() override {
    // Held across both assign and install, so a thread reading under this mutex sees the old
    // header or the new one, never a half-replaced one.
    MutexLock lock(&m_manager.lookup_mutex());
    // Installs 0, 1, 2 take the first, second and first body. The count moves only after a
    // successful assign, so a failed one tries the same body again.
    const Bytes& body = m_bodies[installed.load() % 2];
    GMapDataHeader* header = m_manager.get_main_header();
    if (header && header->assign(body.data(), static_cast<uint32_t>(body.size())) == kOk) {
      m_manager.install_main_header();
      installed.fetch_add(1);
    }
  }

  std::atomic<int> installed{0};

 private:
  GMapDataManager& m_manager;
  Bytes m_bodies[2];
};

class CountingDecoder : public GCachedDecoder {
 public:
  using GCachedDecoder::GCachedDecoder;
  Status decode(GBitReader& reader) override {
    // For package 2 of node i this byte is i, so the value tells which node the decoder was made
    // for.
    value = reader.read_bits(8);
    return 0;
  }
  uint32_t value = 0;
};

GCachedDecoder* make_decoder(GMapDataManager* manager, uint32_t qnr, uint32_t package_id, uint32_t) {
  return new CountingDecoder(qnr, package_id, manager);
}

class ManagerMT : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    QNodeTree tree;
    // Both packages depend on the node index, so data handed out for the wrong node shows in the
    // comparisons.
    for (uint32_t i = 0; i < kNodes; ++i) tree.node(node(i)).add(1, pattern_bytes(64, i)).add(2, {static_cast<uint8_t>(i)});
    ASSERT_EQ(init(manager, header_body({}), tree), 0u);
  }

  GMapDataManager manager;
};

}  // namespace

TEST_F(ManagerMT, LookupsAndPollsOnSeveralThreads) {
  ReenteringFetcher fetcher(manager);
  manager.set_online_fetcher(&fetcher);
  manager.set_online(true);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};

  std::thread poller([&] {
    while (!stop.load()) manager.poll();
  });
  std::vector<std::thread> readers;
  for (uint32_t t = 0; t < 3; ++t) {
    readers.emplace_back([&, t] {
      for (uint32_t round = 0; round < 300; ++round) {
        // 7 and 32 share no factor, so every 32 rounds a reader visits all nodes; reader 1 goes 1,
        // 8, 15, 22, 29, 4.
        const uint32_t i = (round * 7 + t) % kNodes;
        GPackageRef ref;
        // The size is tested before the bytes, so a short package is not read past its end.
        if (manager.get_package(node(i), 1, ref) != kOk || ref.size() != 64 ||
            Bytes(ref.data(), ref.data() + 64) != pattern_bytes(64, i)) {
          wrong.fetch_add(1);
        }
        // A node of no dataset reaches the online source, which polls.
        if (manager.find_qnode(qnr_make(round % 64, 40, 6)) != kNotYetAvailable) wrong.fetch_add(1);
        if (!manager.is_qnode_local(node(i))) wrong.fetch_add(1);
      }
    });
  }
  // The readers end by themselves; the poller ends only on stop, so it polls for as long as any
  // reader runs.
  for (auto& r : readers) r.join();
  stop.store(true);
  poller.join();
  // The fetcher is a local and dies before the fixture's manager, which must drop the pointer
  // first, once no thread polls.
  manager.set_online_fetcher(nullptr);

  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(fetcher.failures.load(), 0);
  EXPECT_GT(fetcher.fetched.load(), 0);
  EXPECT_GT(fetcher.processed.load(), 0);
}

TEST_F(ManagerMT, APollInstallsAHeaderWhileAnotherThreadReadsTheTable) {
  // The headers differ in every value checked below, so a mixture such as level 14 with shift 4
  // matches neither and counts as wrong.
  HeaderInstallingFetcher fetcher(manager, header_body({{53, 14, 5, 63}}, 50000), header_body({{53, 13, 4, 61}}, 40002));
  manager.set_online_fetcher(&fetcher);
  manager.set_online(true);
  std::atomic<bool> stop{false};
  std::thread poller([&] {
    while (!stop.load()) manager.poll();
  });
  int wrong = 0;
  // Until the poller has installed headers a good number of times; a loaded
  // machine may starve the poller for a while, so the bound is generous.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int round = 0; round < 2000 || (fetcher.installed.load() < 50 && std::chrono::steady_clock::now() < give_up);
       ++round) {
    // One copy serves all the checks, whatever is installed meanwhile. A table without package 53
    // is accepted because the header from SetUp lists none.
    const GPackageTable table = manager.package_table(false);
    const uint8_t level = table.level(53);
    // Each table is one header's whole table.
    if (!((level == 14 && table.shift(53) == 5 && table.companion(53) == 63) ||
          (level == 13 && table.shift(53) == 4 && table.companion(53) == 61) || !table.has(53)))
      ++wrong;
    const uint32_t version = manager.format_version();
    if (version != 50000 && version != 40002) ++wrong;
    // A separate call may already see a newer header than the copy, so either level passes; the
    // last comparison covers reads before the first install.
    const uint8_t read = manager.package_level(53, false);
    if (read != 14 && read != 13 && read != table.level(53)) ++wrong;
  }
  stop.store(true);
  poller.join();
  manager.set_online_fetcher(nullptr);
  EXPECT_EQ(wrong, 0);
  EXPECT_GE(fetcher.installed.load(), 50);
}

TEST_F(ManagerMT, DecodersReleasedOnOtherThreads) {
  const GDecoderMaker old = set_decoder_maker(make_decoder);
  constexpr int kRefs = 400;
  std::vector<GCachedDecoder*> refs;
  // 400 references to 32 decoders: 13 each for nodes 0 to 15, 12 for the rest. Only the first 32
  // calls miss, and the purge on the 32nd finds the other 31 just used, so all stay cached.
  for (int i = 0; i < kRefs; ++i) refs.push_back(manager.acquire_decoder(node(i % kNodes), 2));
  // Checked before any thread starts: the releasers use the pointers unchecked, and a failed
  // ASSERT would leave the test with threads not yet joined.
  for (GCachedDecoder* d : refs) ASSERT_NE(d, nullptr);

  std::vector<std::thread> releasers;
  for (int t = 0; t < 4; ++t) {
    releasers.emplace_back([&, t] {
      // Thread 1 takes 1, 5, 9 up to 397, so each reference is released exactly once.
      for (int i = t; i < kRefs; i += 4) refs[i]->remove_reference();
    });
  }
  // Meanwhile this thread keeps hitting the cache.
  int mismatches = 0;
  for (int round = 0; round < 200; ++round) {
    GCachedDecoder* d = manager.get_decoder(node(round % kNodes), 2, false);
    if (!d || static_cast<CountingDecoder*>(d)->value != static_cast<uint32_t>(round % kNodes)) ++mismatches;
    if (d) d->remove_reference();
  }
  for (auto& r : releasers) r.join();
  EXPECT_EQ(mismatches, 0);
  // The callers' references are gone; the table's own keep all 32 decoders alive.
  EXPECT_EQ(manager.cached_decoder_count(), kNodes);
  manager.shutdown();
  // The maker is not registered on this manager, so the former one is put back by hand.
  set_decoder_maker(old);
}

// The record cache under the manager: its trim on the injected clock,
// records and packages that callers hold across trims, and lookups
// re-entered from completion callbacks inside poll.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "common/time/Clock.h"
#include "common/geometry/Qnr.h"
#include "common/records/GPackageEntry.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/container/GQNodeRecord.h"
#include "mapdata/store/GQNodeRef.h"
#include "mapdata/ManagerFixture.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

constexpr uint32_t kHighMark = GDiskCache::kTrimHighMark;
constexpr uint32_t kLowMark = GDiskCache::kTrimLowMark;

// Level-6 nodes in a row, each with one package of `bytes` bytes.
QNodeTree row_of_nodes(uint32_t count, uint32_t bytes, std::vector<uint32_t>& qnrs) {
  QNodeTree tree;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t qnr = qnr_make(i, 5, 6);
    tree.node(qnr).add(1, pattern_bytes(bytes, i));
    qnrs.push_back(qnr);
  }
  return tree;
}

// A counted memory file that keeps the memory counter above the trim
// mark, so that every due trim empties the record cache. Not stored.
class MemoryBallast {
 public:
  MemoryBallast(GDiskCache& cache, uint32_t bytes) : m_file(new GMemQNodeFile(0x7777, &cache, true)) {
    m_file->add_reference();
    const Bytes b(bytes, 0x5A);
    EXPECT_EQ(m_file->write(b.data(), bytes), 0u);
  }
  ~MemoryBallast() {
    m_file->close();
    m_file->remove_reference();
  }

 private:
  GMemQNodeFile* m_file;
};

class CacheTest : public ManagerTest {
 protected:
  // Installed after the process reset, which restores the system clock.
  void SetUp() override {
    ManagerTest::SetUp();
    scoped.emplace(clock);
  }
  void TearDown() override {
    scoped.reset();
    ManagerTest::TearDown();
  }

  ManualClock clock{0};
  std::optional<ScopedClock> scoped;
};

}  // namespace

TEST_F(CacheTest, TrimRunsOnTheClockAboveTheMark) {
  std::vector<uint32_t> qnrs;
  const QNodeTree tree = row_of_nodes(24, 120000, qnrs);
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), tree), 0u);
  for (uint32_t q : qnrs) EXPECT_EQ(package_bytes(manager, q, 1).size(), 120000u);
  const uint32_t loaded = manager.disk_cache().memory_bytes();
  ASSERT_GT(loaded, kHighMark);
  const uint32_t records = manager.disk_cache().record_count();

  // The clock has not moved 501 ms since the last trim: nothing happens.
  clock.advance_ms(500);
  EXPECT_EQ(manager.find_qnode(1), 0u);
  EXPECT_EQ(manager.disk_cache().memory_bytes(), loaded);

  clock.advance_ms(1);
  EXPECT_EQ(manager.find_qnode(1), 0u);
  EXPECT_LT(manager.disk_cache().memory_bytes(), kLowMark);
  EXPECT_LT(manager.disk_cache().record_count(), records);

  // Everything is read again on demand.
  for (uint32_t i = 0; i < qnrs.size(); ++i) EXPECT_EQ(package_bytes(manager, qnrs[i], 1), pattern_bytes(120000, i));
}

TEST_F(CacheTest, HeldPackagesAndRecordsOutliveTrims) {
  std::vector<uint32_t> qnrs;
  const QNodeTree tree = row_of_nodes(4, 100, qnrs);
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), tree), 0u);
  MemoryBallast ballast(manager.disk_cache(), kHighMark);

  GPackageRef package;
  ASSERT_EQ(manager.get_package(qnrs[0], 1, package), 0u);
  GQNodeRef node;
  ASSERT_EQ(manager.find_qnode(qnrs[1], node), 0u);
  ASSERT_EQ(manager.find_qnode(qnrs[2]), 0u);
  ASSERT_EQ(manager.find_qnode(qnrs[3]), 0u);
  const uint32_t records = manager.disk_cache().record_count();  // the nodes and their ancestors

  // While a node is held no trim runs.
  clock.advance_ms(1000);
  EXPECT_EQ(manager.find_qnode(qnrs[2]), 0u);
  EXPECT_EQ(manager.find_qnode(1), 0u);
  EXPECT_EQ(manager.disk_cache().record_count(), records);
  EXPECT_TRUE(node->has_package(1));

  // Released, the next due trim drops every record but the one whose
  // package is held, and the held bytes stay as they were.
  node.release();
  clock.advance_ms(1000);
  EXPECT_EQ(manager.find_qnode(1), 0u);
  EXPECT_EQ(manager.disk_cache().record_count(), 1u);
  EXPECT_EQ(Bytes(package.data(), package.data() + package.size()), pattern_bytes(100, 0));
  package.release();
  clock.advance_ms(1000);
  EXPECT_EQ(manager.find_qnode(1), 0u);
  EXPECT_EQ(manager.disk_cache().record_count(), 0u);
}

TEST_F(CacheTest, ARecordFoundOnlineSurvivesLookupsInsidePoll) {
  // The node of the outer lookup comes from a tile file; the completion
  // callback looks up a dataset node when a trim is due, which would empty
  // the record cache.
  const uint32_t online = qnr_make(3, 2, 4);
  QNodeTree tile(qnr_to_level(online, 3));
  tile.node(online).add(2, pattern_bytes(500, 2));
  files.tile(tile);
  std::vector<uint32_t> qnrs;
  const QNodeTree tree = row_of_nodes(2, 100, qnrs);
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({{21, 8, 0, 0}}), tree), 0u);
  MemoryBallast ballast(manager.disk_cache(), kHighMark);

  RecordingFetcher fetcher;
  Bytes inner;
  fetcher.on_process = [&] {
    clock.advance_ms(1000);
    inner = package_bytes(manager, qnrs[1], 1);
  };
  manager.set_online_fetcher(&fetcher);
  manager.set_online(true);

  EXPECT_EQ(package_bytes(manager, online, 2), pattern_bytes(500, 2));
  EXPECT_EQ(inner, pattern_bytes(100, 1));
  const int polls = fetcher.processed;
  EXPECT_GT(polls, 0);

  // A package the online node lacks, below package 21's level: the outer
  // walk ends after the online source although the callback's lookup
  // walked the datasets from the start.
  Status s = 0;
  EXPECT_TRUE(package_bytes(manager, online, 9, &s).empty());
  EXPECT_EQ(s, kNotYetAvailable);
  EXPECT_EQ(inner, pattern_bytes(100, 1));
  EXPECT_LT(fetcher.processed - polls, 4) << "the outer walk started over";
  manager.set_online_fetcher(nullptr);
}

TEST_F(CacheTest, DetachedTileRecordsReopenTheirFiles) {
  const uint32_t top = qnr_make(5, 1, 3);
  const uint32_t inner = qnr_make(10, 3, 4);  // child 2 of top
  QNodeTree tile(top);
  tile.root().add(1, pattern_bytes(30, 1));
  tile.node(inner).add(3, pattern_bytes(40, 3));
  files.tile(tile);
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), QNodeTree()), 0u);

  GQNodeRef ref;
  ASSERT_EQ(manager.find_qnode(top, ref), 0u);
  EXPECT_EQ(manager.open_files().count(), 1u);
  ref.release();
  // Idle files are detached from their records and close.
  manager.disk_cache().release_idle_files();
  EXPECT_EQ(manager.open_files().count(), 0u);
  ASSERT_EQ(manager.find_qnode(top, ref), 0u);
  EXPECT_TRUE(ref->is_detached());
  ref.release();

  // The child is read from the reopened file, and so is the parent's body.
  EXPECT_EQ(package_bytes(manager, inner, 3), pattern_bytes(40, 3));
  EXPECT_EQ(package_bytes(manager, top, 1), pattern_bytes(30, 1));
  EXPECT_EQ(manager.open_files().count(), 1u);
}

TEST_F(CacheTest, ADownloadedNodeIsStoredWhenItsRecordGoes) {
  // A reply as the map-server client completes it: a counted memory file
  // of the manager's disk cache, its record in the record cache.
  const uint32_t qnr = qnr_make(6, 2, 3);
  QNodeTree reply_tree(qnr);
  reply_tree.root().add(4, pattern_bytes(600, 4));
  const Bytes reply_bytes = ContainerWriter::tile(reply_tree);
  {
    GMapDataManager manager;
    ASSERT_EQ(init(manager, header_body({}), QNodeTree()), 0u);
    auto* reply = new GMemQNodeFile(qnr, &manager.disk_cache(), true);
    reply->add_reference();
    ASSERT_EQ(reply->write(reply_bytes.data(), static_cast<uint32_t>(reply_bytes.size())), 0u);
    GQNodeRecord* record = nullptr;
    ASSERT_EQ(manager.read_qnode_record(manager.disk_cache().memory_counter(), reply, 0, qnr, &record), 0u);
    ASSERT_EQ(manager.disk_cache().add_record(qnr, GMapDataManager::kOnlineSource, record), 0u);
    reply->remove_reference();  // the record keeps the reply

    EXPECT_EQ(package_bytes(manager, qnr, 4), pattern_bytes(600, 4));
    EXPECT_FALSE(std::filesystem::exists(files.tile_path(qnr)));
  }
  EXPECT_EQ(files.dir.read(files.tile_path(qnr).substr(files.dir.path().size() + 1)), reply_bytes);
  // The next manager finds it in the disk cache with downloads off.
  GMapDataManager manager;
  ASSERT_EQ(manager.init(files.file("again.cdt", ContainerWriter::dataset(header_body({}), QNodeTree())),
                         files.root16().c_str(), 0),
            0u);
  EXPECT_EQ(package_bytes(manager, qnr, 4), pattern_bytes(600, 4));
}

TEST_F(CacheTest, ManyReferencesPinAPackageInsteadOfWrappingItsCount) {
  std::vector<uint32_t> qnrs;
  const QNodeTree tree = row_of_nodes(2, 100, qnrs);
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), tree), 0u);
  MemoryBallast ballast(manager.disk_cache(), kHighMark);

  GPackageRef first;
  ASSERT_EQ(manager.get_package(qnrs[0], 1, first), 0u);
  std::vector<GPackageRef> more(65536, first);  // 65,537 in all
  ASSERT_EQ(manager.find_qnode(qnrs[1]), 0u);
  EXPECT_EQ(first.entry()->use_count, GPackageEntry::kPinned);

  clock.advance_ms(1000);
  EXPECT_EQ(manager.find_qnode(1), 0u);
  EXPECT_EQ(manager.disk_cache().record_count(), 1u);
  EXPECT_EQ(Bytes(first.data(), first.data() + first.size()), pattern_bytes(100, 0));

  // Pinned, the bytes stay loaded after every reference went.
  const uint8_t* bytes = first.data();
  more.clear();
  first.release();
  clock.advance_ms(1000);
  EXPECT_EQ(manager.find_qnode(1), 0u);
  EXPECT_EQ(manager.disk_cache().record_count(), 1u);
  GPackageRef again;
  ASSERT_EQ(manager.get_package(qnrs[0], 1, again), 0u);
  EXPECT_EQ(again.data(), bytes);
  EXPECT_EQ(Bytes(again.data(), again.data() + again.size()), pattern_bytes(100, 0));
}

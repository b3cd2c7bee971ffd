// The map-data manager over containers and tile files written by the
// fixture writers: datasets in order, the online source's tile files, the
// specified statuses, the package level limit, failed opens, the
// lifecycle's files and hooks, and node and package references.
#include "mapdata/store/GMapDataManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "common/geometry/Qnr.h"
#include "fixtures/ConfigFileWriter.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/store/GMapDataHooks.h"
#include "mapdata/online/GMapDataVersion.h"
#include "mapdata/container/GQNodeRecord.h"
#include "mapdata/store/GQNodeRef.h"
#include "mapdata/names/MapTextEncoding.h"
#include "mapdata/ManagerFixture.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// Bit 0 of the index picks the column and bit 1 the row, so child 2 of the node at (1, 3) on level
// 2 is (2, 7) on level 3. The external flags of the tile trees further down use the same
// numbering.
uint32_t child_of(uint32_t qnr, uint32_t index) {
  uint32_t x, y;
  const uint32_t level = qnr_split(qnr, x, y);
  return qnr_make(2 * x + (index & 1), 2 * y + (index >> 1), level + 1);
}

// A qnr of the given level inside the tile of `ancestor`.
uint32_t descendant(uint32_t ancestor, uint32_t level, uint32_t path) {
  // The path is read two bits per level from its low end: 0x33 from the root down to level 4 gives
  // the children 3, 0, 3, 0. Once its bits run out the walk goes on with child 0. An ancestor
  // already on the wanted level or deeper comes back unchanged.
  uint32_t q = ancestor;
  while (qnr_level(q) < level) {
    q = child_of(q, path & 3);
    path >>= 2;
  }
  return q;
}

using Expected = std::map<uint32_t, std::map<uint32_t, Bytes>>;

// A random tree of nodes down to level 10 with random packages.
QNodeTree random_tree(std::mt19937& rng, Expected& expected, uint32_t nodes) {
  QNodeTree tree;
  for (uint32_t n = 0; n < nodes; ++n) {
    // Levels 0 to 10 are drawn. There are few nodes near the root, so one qnr can come up several
    // times, and a later draw then adds to the packages it already has.
    const uint32_t qnr = descendant(1, rng() % 11, rng());
    auto& node = tree.node(qnr);
    // The subscript alone creates the entry, so a node that draws no packages is still expected to
    // be found.
    expected[qnr];
    for (uint32_t p = rng() % 5; p > 0; --p) {
      const uint32_t id = rng() % 120;
      // The first body drawn for an id stands; a second one would put the same id into the node
      // twice.
      if (expected[qnr].count(id)) continue;
      // About one body in eight may grow to 70000 bytes, more than a 16-bit length can hold, while
      // the others end at 300. The leading 1 keeps bodies from being empty.
      Bytes body = pattern_bytes(1 + rng() % (rng() % 8 == 0 ? 70000 : 300), rng());
      expected[qnr][id] = body;
      node.add(id, std::move(body));
    }
  }
  // Ancestors made on the way are nodes without packages.
  std::vector<uint32_t> qnrs;
  // The keys are copied first because the climb below inserts parents into the same map, and a
  // walk over the map itself could run into those as well.
  for (const auto& e : expected) qnrs.push_back(e.first);
  for (uint32_t q : qnrs) {
    // Climbs to the root, qnr 1, by halving column and row: (5, 5) on level 3 leads to (2, 2), (1,
    // 1) and (0, 0).
    for (uint32_t a = q; a > 1;) {
      uint32_t x, y;
      const uint32_t level = qnr_split(a, x, y);
      a = qnr_make(x >> 1, y >> 1, level - 1);
      expected[a];
    }
  }
  return tree;
}

}  // namespace

TEST_F(ManagerTest, EveryWrittenNodeAndPackageIsFound) {
  // A fixed seed keeps a failure reproducible from run to run.
  std::mt19937 rng(77);
  Expected expected;
  const QNodeTree tree = random_tree(rng, expected, 300);
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({{21, 10, 0, 0}}), tree), 0u);
  EXPECT_EQ(manager.dataset_count(), 1u);
  for (const auto& [qnr, packages] : expected) {
    EXPECT_EQ(manager.find_qnode(qnr), 0u) << qnr;
    for (const auto& [id, body] : packages) {
      // Starts non-zero, so the 0 checked below has to come from the lookup.
      Status s = 1;
      EXPECT_EQ(package_bytes(manager, qnr, id, &s), body) << qnr << " package " << id;
      EXPECT_EQ(s, 0u);
    }
  }
  // Asked again, now from the record cache.
  for (const auto& [qnr, packages] : expected) {
    for (const auto& [id, body] : packages) EXPECT_EQ(package_bytes(manager, qnr, id), body);
  }
  // A record read from the dataset carries file id 0, whereas one read from a tile file carries
  // the qnr of that tile's root.
  GQNodeRef root;
  ASSERT_EQ(manager.find_qnode(1, root), 0u);
  EXPECT_EQ(root.record()->file_id(), 0u);
}

TEST_F(ManagerTest, StatusesOfAbsentAndInvalidNodes) {
  QNodeTree tree;
  // The path 0x1234 takes the children 0, 1, 3, 0, 2, 0. The absent nodes at levels 1, 2, 3 and 9
  // below start with child 3, so they lie off this branch and are not among its ancestors.
  const uint32_t present = descendant(1, 6, 0x1234);
  tree.node(present).add(3, {1, 2, 3});
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), tree), 0u);
  RecordingFetcher fetcher;
  manager.set_online_fetcher(&fetcher);  // downloads stay off

  const struct {
    const char* name;
    uint32_t qnr;
    Status status;
  } cases[] = {
      {"qnr 0", 0, kNotYetAvailable},
      {"root", 1, kOk},
      {"present", present, kOk},
      {"bit pattern of no level", 2, kAbsentNode},
      {"row beyond its level", 0x3F, kAbsentNode},
      {"top bit", 0x80000000u, kAbsentNode},
      {"all bits", 0xFFFFFFFFu, kAbsentNode},
      // Levels 0 to 2 are not served by the online source.
      {"absent at level 1", child_of(1, 3), kAbsentNode},
      {"absent at level 2", descendant(1, 2, 7), kAbsentNode},
      // Deeper absent nodes are not yet available (no tile file, no download).
      {"absent at level 3", descendant(1, 3, 0x3F), kNotYetAvailable},
      {"absent at level 9", descendant(1, 9, 0x3FFFF), kNotYetAvailable},
      {"child of a present node", child_of(present, 2), kNotYetAvailable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(manager.find_qnode(c.qnr), c.status) << c.name;
    GPackageRef ref;
    const Status package_status = manager.get_package(c.qnr, 3, ref);
    // The root exists but was given no package 3, so neither branch applies to it. For a node that
    // is not found, the package lookup has to give the node's own status and leave the reference
    // empty.
    if (c.status == kOk && c.qnr == present) {
      EXPECT_EQ(package_status, 0u);
    } else if (c.status != kOk) {
      EXPECT_EQ(package_status, c.status) << c.name;
      EXPECT_TRUE(ref.empty());
    }
  }
  EXPECT_TRUE(fetcher.fetched.empty());
  EXPECT_EQ(fetcher.processed, 0);
}

TEST_F(ManagerTest, TwoDatasetsAreSearchedInOrder) {
  const uint32_t both = descendant(1, 9, 0x111);
  const uint32_t second_only = descendant(1, 9, 0x222);
  const uint32_t shallow = descendant(1, 4, 0x33);  // at or below package 21's level (10)
  const uint32_t deep = descendant(1, 12, 0x4444);  // above it
  QNodeTree first, second;
  // Package 7 differs between the two datasets, so the bytes that come back show which one
  // answered. Package 8 is in the second alone, and reaching it means going on past a node that
  // the first dataset has.
  first.node(both).add(7, pattern_bytes(40, 1));
  second.node(both).add(7, pattern_bytes(40, 2)).add(8, pattern_bytes(9, 3));
  second.node(second_only).add(7, pattern_bytes(20, 4));
  first.node(shallow).add(1, {1});
  second.node(shallow).add(2, pattern_bytes(5, 5));
  first.node(deep).add(1, {1});
  second.node(deep).add(2, pattern_bytes(5, 6));

  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({{21, 10, 0, 0}}), first), 0u);
  ASSERT_EQ(manager.add_dataset(files.dataset("second.cdt", header_body({{21, 10, 0, 0}}), second)), 0u);
  RecordingFetcher fetcher;
  manager.set_online_fetcher(&fetcher);
  manager.set_online(true);

  EXPECT_EQ(package_bytes(manager, both, 7), pattern_bytes(40, 1));
  EXPECT_EQ(package_bytes(manager, both, 8), pattern_bytes(9, 3));
  EXPECT_EQ(package_bytes(manager, second_only, 7), pattern_bytes(20, 4));
  EXPECT_EQ(manager.find_qnode(second_only), 0u);
  EXPECT_EQ(package_bytes(manager, shallow, 2), pattern_bytes(5, 5));
  EXPECT_TRUE(fetcher.fetched.empty());

  // Above package 21's level the first dataset that has the node decides.
  Status s = 0;
  // The second dataset does hold package 2 for this node, so the empty answer shows that it was
  // not consulted.
  EXPECT_TRUE(package_bytes(manager, deep, 2, &s).empty());
  EXPECT_EQ(s, kNotYetAvailable);
  EXPECT_TRUE(fetcher.fetched.empty()) << "the online source was asked";
  // At or below it the search goes on to the online source, which is asked
  // for the missing tile (its level-3 ancestor: no tile file on the way).
  EXPECT_TRUE(package_bytes(manager, shallow, 9, &s).empty());
  EXPECT_EQ(s, kNotYetAvailable);
  // The path 0x33 puts the node at (10, 10) on level 4, so the request names its parent (5, 5) on
  // level 3.
  EXPECT_EQ(fetcher.fetched, std::vector<uint32_t>{qnr_to_level(shallow, 3)});
}

TEST_F(ManagerTest, TileFilesOfTheDiskCacheWithDownloadsOff) {
  // A level-3 tile file holding its child (level 4) whose own child (level
  // 5) is stored in a tile file of its own.
  const uint32_t top = descendant(1, 3, 0x2A);
  const uint32_t inner = child_of(top, 1);
  const uint32_t own = child_of(inner, 2);
  const uint32_t below_own = child_of(own, 0);
  // A tree built with a qnr has that node as its root instead of qnr 1, which is how a tile file
  // is laid out.
  QNodeTree top_tile(top);
  top_tile.root().add(4, pattern_bytes(10, 1));
  top_tile.node(inner).add(5, pattern_bytes(300, 2));
  // Marks child 2 as stored elsewhere; it is the node that has its own tile file below.
  top_tile.node(inner).external[2] = true;
  QNodeTree own_tile(own);
  own_tile.root().add(6, pattern_bytes(70000, 3));
  own_tile.node(below_own).add(6, pattern_bytes(3, 4));
  files.tile(top_tile);
  files.tile(own_tile);

  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), QNodeTree()), 0u);
  // With downloads off nothing is fetched, but tile files already on disk still take part in the
  // search.
  EXPECT_FALSE(manager.is_online());
  for (uint32_t qnr : {top, inner, own, below_own}) EXPECT_EQ(manager.find_qnode(qnr), 0u) << qnr;
  EXPECT_EQ(package_bytes(manager, top, 4), pattern_bytes(10, 1));
  EXPECT_EQ(package_bytes(manager, inner, 5), pattern_bytes(300, 2));
  EXPECT_EQ(package_bytes(manager, own, 6), pattern_bytes(70000, 3));
  EXPECT_EQ(package_bytes(manager, below_own, 6), pattern_bytes(3, 4));
  EXPECT_TRUE(manager.is_qnode_local(below_own));

  GQNodeRef ref;
  ASSERT_EQ(manager.find_qnode(inner, ref), 0u);
  // The file id names the file and not the node: the level-4 node reports the level-3 root of the
  // tile it was read from.
  EXPECT_EQ(ref->file_id(), top) << "read from the parent's tile file";
  ASSERT_EQ(manager.find_qnode(below_own, ref), 0u);
  EXPECT_EQ(ref->file_id(), own);
  // Children the tile file marks absent.
  EXPECT_EQ(manager.find_qnode(child_of(top, 0)), kNotYetAvailable) << "level 4 looks for its own tile";
}

TEST_F(ManagerTest, KnownAbsentChildrenOfTileFiles) {
  // One level-3 tile file holding a chain of nodes down to level 8; in a
  // tile file every child not written is known absent.
  const uint32_t top = descendant(1, 3, 0x15);
  // From level 3 this takes child 1 three times, and the level-8 node goes on through child 0 and
  // then child 1. Children 2 and 3 of the level-6 node therefore stay unwritten in the tile.
  const uint32_t at6 = descendant(top, 6, 0x15);
  const uint32_t at8 = descendant(child_of(at6, 0), 8, 0x1);
  QNodeTree tile(top);
  tile.node(at6).add(1, {6});
  tile.node(at8).add(1, {8});
  files.tile(tile);
  // The absent level-7 child 3 of at6 has a tile file of its own.
  const uint32_t own7 = child_of(at6, 3);
  QNodeTree own(own7);
  own.root().add(2, {7});
  files.tile(own);

  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), QNodeTree()), 0u);
  RecordingFetcher fetcher;
  manager.set_online_fetcher(&fetcher);
  manager.set_online(true);

  EXPECT_EQ(manager.find_qnode(at6), 0u);
  EXPECT_EQ(manager.find_qnode(at8), 0u);
  EXPECT_EQ(manager.find_qnode(own7), 0u) << "level 7: its own tile file is still looked for";
  EXPECT_EQ(package_bytes(manager, own7, 2), Bytes{7});
  const uint32_t missing7 = child_of(at6, 2);
  EXPECT_EQ(manager.find_qnode(missing7), kNotYetAvailable) << "level 7 without a tile file: downloaded";
  // The other unwritten level-7 child was served from its own file on disk, so just this one is
  // requested.
  EXPECT_EQ(fetcher.fetched, std::vector<uint32_t>{missing7});
  // Here the absence mark is final, unlike at level 7: the lookup ends with kAbsentNode and the
  // request count checked next stays at one.
  EXPECT_EQ(manager.find_qnode(child_of(at8, 3)), kAbsentNode) << "level 9: known absent";
  EXPECT_EQ(fetcher.fetched.size(), 1u);
}

TEST_F(ManagerTest, DownloadsStartAtLevel3AndOnlyWhenAllowed) {
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), QNodeTree()), 0u);
  RecordingFetcher fetcher;
  manager.set_online_fetcher(&fetcher);
  const uint32_t at2 = descendant(1, 2, 5);
  const uint32_t at3 = descendant(1, 3, 9);
  // Lies below the level-3 node, so a request made for it can be recognised as one for that
  // ancestor.
  const uint32_t at5 = descendant(at3, 5, 6);

  EXPECT_EQ(manager.find_qnode(at3), kNotYetAvailable);
  EXPECT_TRUE(fetcher.fetched.empty()) << "downloads off: nothing queued";
  EXPECT_EQ(fetcher.processed, 0);

  manager.set_online(true);
  EXPECT_EQ(manager.find_qnode(at2), kAbsentNode);
  EXPECT_TRUE(fetcher.fetched.empty()) << "levels 0 to 2 are never downloaded";
  EXPECT_EQ(manager.find_qnode(at3), kNotYetAvailable);
  EXPECT_EQ(fetcher.fetched, std::vector<uint32_t>{at3});
  EXPECT_GT(fetcher.processed, 0) << "a lookup that reached the online source polls";
  // A deeper node waits for its missing ancestor's tile.
  EXPECT_EQ(manager.find_qnode(at5), kNotYetAvailable);
  // The recording fetcher delivers no tile, so the level-3 node is still not there and is asked
  // for a second time. Both requests reach the fetcher; the manager does not merge them.
  EXPECT_EQ(fetcher.fetched, (std::vector<uint32_t>{at3, at3}));
  // The map server's answer is the lookup's.
  fetcher.answer = kAbsentNode;
  EXPECT_EQ(manager.find_qnode(at3), kAbsentNode);
  // is_qnode_local never downloads and leaves downloads on.
  fetcher.fetched.clear();
  // The list of requests was emptied just before, so a download started by this check would show
  // up in it.
  EXPECT_FALSE(manager.is_qnode_local(at3));
  EXPECT_TRUE(fetcher.fetched.empty());
  EXPECT_TRUE(manager.is_online());
}

TEST_F(ManagerTest, DownloadStatesAnswerFirst) {
  const uint32_t pending = descendant(1, 5, 0x12);
  const uint32_t failed = descendant(1, 5, 0x13);
  const uint32_t done = descendant(1, 3, 0x14);
  QNodeTree tile(done);
  tile.root().add(1, {1});
  files.tile(tile);
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), QNodeTree()), 0u);
  // Neither this node nor the failed one has a tile file. Without the recorded states a lookup
  // would ask for a level-3 ancestor, and the list of requests would not stay empty.
  ASSERT_EQ(manager.disk_cache().add_state(pending, kNotYetAvailable, 0), 0u);
  ASSERT_EQ(manager.disk_cache().add_state(failed, kAbsentNode, 0), 0u);
  // Status 0 lets the lookup go on to the tile file written above, where the node is found.
  ASSERT_EQ(manager.disk_cache().add_state(done, 0, 100), 0u);
  RecordingFetcher fetcher;
  manager.set_online_fetcher(&fetcher);
  manager.set_online(true);
  EXPECT_EQ(manager.find_qnode(pending), kNotYetAvailable);
  EXPECT_EQ(manager.find_qnode(failed), kAbsentNode);
  EXPECT_EQ(manager.find_qnode(done), 0u);
  EXPECT_TRUE(fetcher.fetched.empty());
}

TEST_F(ManagerTest, PackageTablesAndTheMainHeader) {
  const Bytes dataset_header = HeaderWriter()
                                   .format_version(40000)
                                   .package_table({{21, 10, 0, 0}, {53, 14, 2, 5}})
                                   .bounding_box(100, 200, 1100, 2200)
                                   .encoding_name("UTF-8")
                                   .body();
  GMapDataManager manager;
  ASSERT_EQ(init(manager, dataset_header, QNodeTree()), 0u);
  EXPECT_FALSE(manager.is_online_header_installed());
  // False asks for the table in use and true for the copy kept from opening; the two agree until
  // an online header is installed. An id without a level, such as 60, gives 0xFF.
  for (bool opened : {false, true}) {
    EXPECT_EQ(manager.package_level(53, opened), 14u);
    EXPECT_EQ(manager.package_level(21, opened), 10u);
    EXPECT_EQ(manager.package_level(14, opened), 2u);
    EXPECT_EQ(manager.package_level(60, opened), 0xFFu);
    EXPECT_EQ(manager.package_level(200, opened), 0xFFu);
  }
  EXPECT_EQ(manager.package_table(false).companion(53), 5u);
  EXPECT_EQ(manager.format_version(), 40000u);
  EXPECT_EQ(map_text_encoding(), kEncodingUtf8);
  const GGeoRect bounds = manager.dataset_bounds(0);
  EXPECT_EQ(bounds.x, 100u);
  // The box was written as two corners, so the height is 2200 - 200 = 2000.
  EXPECT_EQ(bounds.height, 2000u);
  // Both calls give the same object, so assigning to the main header below also rewrites the
  // header of dataset 0.
  EXPECT_EQ(manager.get_main_header(), manager.get_dataset_header(0));

  // Installing an online header changes the table in use, not the copy.
  static int level_ranges_resets = 0;
  // The counter is static so that the hook's lambda needs no capture. It is zeroed because a
  // static keeps its value when the test is repeated in one process.
  level_ranges_resets = 0;
  set_level_ranges_reset_hook([] { ++level_ranges_resets; });
  // The pointer and the size come from two equal temporaries. Both live to the end of the full
  // expression, so the bytes stay valid while assign reads them.
  ASSERT_EQ(manager.get_main_header()->assign(header_body({{53, 13, 0, 0}}, 50000).data(),
                                              static_cast<uint32_t>(header_body({{53, 13, 0, 0}}, 50000).size())),
            0u);
  manager.install_main_header();
  // The hook outlives the manager, so it is taken out before another test can call it.
  set_level_ranges_reset_hook(nullptr);
  EXPECT_TRUE(manager.is_online_header_installed());
  EXPECT_EQ(level_ranges_resets, 1);
  EXPECT_EQ(manager.package_level(53, false), 13u);
  EXPECT_EQ(manager.package_level(53, true), 14u);
  // Installing replaces the table as a whole and does not merge: package 21 had level 10, and with
  // no row in the new header it has no level now.
  EXPECT_EQ(manager.package_level(21, false), 0xFFu);
  EXPECT_EQ(manager.format_version(), 50000u);
  EXPECT_EQ(map_text_encoding(), kEncodingLatin1);
}

TEST_F(ManagerTest, NoHeaderGivesTheDefaultFormatVersion) {
  GMapDataManager manager;
  EXPECT_EQ(manager.format_version(), 40001u);
  EXPECT_EQ(manager.get_main_header(), nullptr);
  EXPECT_EQ(manager.open_dataset(0), kBadDatasetIndex);
  // With no dataset to search, the lookup still goes through to the online rules, under which a
  // level-5 node is not yet available rather than absent.
  EXPECT_EQ(manager.find_qnode(descendant(1, 5, 3)), kNotYetAvailable);
  // Has to be in place before the call, so that the failed bounds check is recorded and reaches
  // the test as an exception.
  AssertionCapture capture(true);
  EXPECT_THROW(manager.get_dataset_header(0), AssertionThrown);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0].condition, "i < m_size");
  EXPECT_EQ(capture.reports[0].file, "src/common/GVector");
}

TEST_F(ManagerTest, AFailedOpenKeepsWhatIsStored) {
  QNodeTree tree;
  const uint32_t node = descendant(1, 7, 0x777);
  tree.node(node).add(9, pattern_bytes(50, 9));
  GMapDataManager manager;
  ASSERT_EQ(init(manager, HeaderWriter()
                              .format_version(50000)
                              .package_table({{21, 10, 0, 0}, {9, 7, 1, 0xFF}})
                              .bounding_box(1, 2, 3, 4)
                              .encoding_name("UTF-8")
                              .body(),
                 tree),
            0u);
  // These are copies, so the comparisons in the loop are made against the tables as they were
  // before the failed opens.
  const GPackageTable current = manager.package_table(false);
  const GPackageTable opened = manager.package_table(true);
  // Kept across the adds to show that a growing list of datasets does not move header 0.
  GMapDataHeader* header0 = manager.get_dataset_header(0);

  // A header that runs past its body, a header without a root record, and
  // an empty file.
  const Bytes broken_header = {20, 0, 0, 6, 4, 0};
  const Bytes header_only = {7, 0, 0, 6, 4, 0, 0x50, 0xC3, 0, 0};
  const Bytes cases[] = {broken_header, header_only, Bytes{}};
  for (const Bytes& bytes : cases) {
    // A failed add still takes a slot. The count starts at 1, so the files are bad1 to bad3 and
    // the count ends at 4.
    const uint32_t index = manager.dataset_count();
    EXPECT_NE(manager.add_dataset(files.file("bad" + std::to_string(index) + ".cdt", bytes)), 0u);
    EXPECT_EQ(manager.dataset_count(), index + 1);
    EXPECT_TRUE(manager.package_table(false) == current);
    EXPECT_TRUE(manager.package_table(true) == opened);
    EXPECT_EQ(map_text_encoding(), kEncodingUtf8);
    EXPECT_EQ(manager.get_dataset_header(0), header0);
    EXPECT_EQ(manager.format_version(), 50000u);
    // The corners 1 and 3 give a width of 2. The slot of the failed dataset reports empty bounds
    // instead of leftovers.
    EXPECT_EQ(manager.dataset_bounds(0).width, 2u);
    EXPECT_EQ(manager.dataset_bounds(index).width, 0u);
    // The datasets behind a broken one are searched as before.
    EXPECT_EQ(package_bytes(manager, node, 9), pattern_bytes(50, 9));
    EXPECT_EQ(manager.find_qnode(1), 0u);
  }
  EXPECT_EQ(manager.add_dataset(nullptr), kBadDatasetIndex);
  EXPECT_EQ(manager.open_dataset(99), kBadDatasetIndex);
  EXPECT_EQ(package_bytes(manager, node, 9), pattern_bytes(50, 9));
}

TEST_F(ManagerTest, OpenDatasetRefusesWhileReferencesIntoItAreHeld) {
  QNodeTree tree;
  const uint32_t node = descendant(1, 7, 0x123);
  tree.root().add(4, pattern_bytes(30, 4));
  tree.node(node).add(9, pattern_bytes(50, 9));
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), tree), 0u);
  {
    GQNodeRef root;
    ASSERT_EQ(manager.find_qnode(1, root), 0u);
    // The held reference makes the reopening fail with a status of its own. The lookup after it,
    // into the same reference, shows that the refusal left the dataset usable.
    EXPECT_EQ(manager.open_dataset(0), kDatasetInUse) << "a node reference";
    EXPECT_EQ(manager.find_qnode(1, root), 0u);
  }
  {
    GPackageRef package;
    ASSERT_EQ(manager.get_package(1, 4, package), 0u);
    // The bytes of this package lie in the root record, so holding it counts like holding the
    // node. They are compared after the refusal to show that they were left alone.
    EXPECT_EQ(manager.open_dataset(0), kDatasetInUse) << "a package of the root record";
    EXPECT_EQ(Bytes(package.data(), package.data() + package.size()), pattern_bytes(30, 4));
  }
  {
    // A package of another record does not live in the root.
    GPackageRef package;
    ASSERT_EQ(manager.get_package(node, 9, package), 0u);
    EXPECT_EQ(manager.open_dataset(0), 0u);
    // Compared after the reopening has succeeded: a held package of another record stays readable
    // across it.
    EXPECT_EQ(Bytes(package.data(), package.data() + package.size()), pattern_bytes(50, 9));
  }
  // The references ended with their scopes, so the call that was refused before goes through.
  EXPECT_EQ(manager.open_dataset(0), 0u);
  EXPECT_EQ(package_bytes(manager, 1, 4), pattern_bytes(30, 4));
}

TEST_F(ManagerTest, AFailedInitWritesNothing) {
  const Bytes config = zgeo_fixtures::config_file({3, 1, 9, 4, 0}, 123456);
  files.write_root_file("config.cfg", config);
  static int loads = 0, releases = 0;
  loads = releases = 0;
  set_corridor_file_hooks([](const GString&) { ++loads; }, [](const GString&) { ++releases; });
  {
    GMapDataManager manager;
    EXPECT_EQ(manager.init(files.file("broken.cdt", {9, 0, 0}), files.root16().c_str(), 0), kEndOfFile);
    // Unlike a failed add_dataset, a failed init keeps no slot for the file.
    EXPECT_EQ(manager.dataset_count(), 0u);
    // After a failed init, shutdown must neither save the configuration nor call the release hook.
    // The second manager covers the same ground through its destructor alone.
    manager.shutdown();
  }
  {
    GMapDataManager manager;
    EXPECT_EQ(manager.init(nullptr, files.root16().c_str(), 0), kBadDatasetIndex);
  }
  set_corridor_file_hooks(nullptr, nullptr);
  EXPECT_EQ(files.dir.read("cache/config.cfg"), config);
  EXPECT_FALSE(std::filesystem::exists(files.root() + "/CachedatHeader.cdt"));
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(releases, 0);
}

TEST_F(ManagerTest, InitAndShutdownFiles) {
  files.write_root_file("config.cfg", zgeo_fixtures::config_file({3, 1, 9, 4, 0}, 5000));
  // The cached header and the dataset disagree on purpose, with level 12 against 14 for package 53
  // and version 60000 against 40000, so each check below tells which of them is in use.
  const Bytes online = header_body({{53, 12, 0, 0}}, 60000);
  files.write_root_file("CachedatHeader.cdt", ContainerWriter::cache_header(online));
  static int loads = 0, releases = 0;
  static std::u16string loaded_root;
  loads = releases = 0;
  set_corridor_file_hooks(
      [](const GString& root) {
        ++loads;
        loaded_root = root.c_str();
      },
      [](const GString&) { ++releases; });
  {
    GMapDataManager manager;
    ASSERT_EQ(init(manager, header_body({{53, 14, 0, 0}}, 40000), QNodeTree()), 0u);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(loaded_root, files.root16());
    // Three samples of the two-level directory tree that init creates under the cache root.
    for (const char* d : {"0/0", "f/f", "a/3"}) EXPECT_TRUE(std::filesystem::is_directory(files.root() + "/" + d)) << d;
    // The third of the five numbers written to the configuration file above.
    EXPECT_EQ(process_data_version().values[2], 9u);
    EXPECT_EQ(manager.disk_cache().disk_total(), 5000u);
    // The cache header became header 0 and is installed.
    EXPECT_TRUE(manager.is_online_header_installed());
    EXPECT_EQ(manager.format_version(), 60000u);
    EXPECT_EQ(manager.package_level(53, false), 12u);
    EXPECT_EQ(manager.package_level(53, true), 14u);
    // Moves the total away from the 5000 that init read, so the file compared at the end can only
    // match if shutdown saved it.
    manager.disk_cache().set_disk_total(7000);
    manager.shutdown();
    EXPECT_EQ(releases, 1);
    manager.shutdown();  // again: nothing more
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(manager.dataset_count(), 0u);
    EXPECT_FALSE(manager.is_online_header_installed());
  }
  set_corridor_file_hooks(nullptr, nullptr);
  // By now the manager has been destroyed too, and that happened with the hooks still set, so its
  // destructor did not release a second time.
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(files.dir.read("cache/config.cfg"), zgeo_fixtures::config_file({3, 1, 9, 4, 0}, 7000));
  EXPECT_EQ(files.dir.read("cache/CachedatHeader.cdt"), ContainerWriter::cache_header(online));
  EXPECT_EQ(process_cache_total(), 7000u);
}

TEST_F(ManagerTest, ADiskTotalThatCannotBeBelievedIsCountedAgain) {
  QNodeTree a(qnr_make(5, 2, 3));
  a.root().add(1, pattern_bytes(3000, 1));
  QNodeTree b(qnr_make(300, 200, 9));
  b.root().add(1, pattern_bytes(700, 2));
  files.tile(a);
  files.tile(b);
  const uint64_t on_disk = ContainerWriter::tile(a).size() + ContainerWriter::tile(b).size();
  // The file is 32 bytes long with the total in its last eight, from offset 24. Cutting three
  // bytes leaves five of those eight, and cutting down to 20 leaves none.
  const Bytes good = zgeo_fixtures::config_file({3, 1, 9, 4, 0}, 777);
  const struct {
    const char* name;
    std::optional<Bytes> config;  // none: no file
    uint64_t total;
  } cases[] = {
      {"no file", std::nullopt, on_disk},
      {"cut in the total", Bytes(good.begin(), good.end() - 3), on_disk},
      {"cut after the record", Bytes(good.begin(), good.begin() + 20), on_disk},
      {"larger than the cache holds", zgeo_fixtures::config_file({3, 1, 9, 4, 0}, 1ull << 40), on_disk},
      {"believable", good, 777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before leaves a saved configuration behind, and the case without a file must start
    // without one. Removing a path that does not exist is no error here.
    std::filesystem::remove(files.root() + "/config.cfg");
    if (c.config) files.write_root_file("config.cfg", *c.config);
    GMapDataManager manager;
    ASSERT_EQ(init(manager, header_body({}), QNodeTree()), 0u);
    EXPECT_EQ(manager.disk_cache().disk_total(), c.total);
    // A total counted again is saved at once.
    const Bytes saved = files.dir.read("cache/config.cfg");
    // The manager is still alive at this point, so the file was written by init and not by
    // shutdown.
    ASSERT_EQ(saved.size(), 32u);
    uint64_t total = 0;
    // The total is stored with its lowest byte first: 777 is the bytes 9 and 3 followed by zeros,
    // 9 + 3 * 256.
    for (int i = 0; i < 8; ++i) total |= uint64_t{saved[24 + i]} << (8 * i);
    // A believable total is kept as it stands, without counting the tiles; the other cases must
    // have saved the counted size.
    EXPECT_EQ(total, c.config && c.total == 777 ? 777u : on_disk);
  }
}

TEST_F(ManagerTest, ABrokenCacheHeaderLeavesHeader0) {
  files.write_root_file("CachedatHeader.cdt", {10, 0, 0, 0, 6, 4, 0});
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({{53, 14, 0, 0}}, 40000), QNodeTree()), 0u);
  EXPECT_FALSE(manager.is_online_header_installed());
  EXPECT_EQ(manager.format_version(), 40000u);
  EXPECT_EQ(manager.package_level(53, false), 14u);
  manager.shutdown();
  // A cached header that could not be installed stays on disk as it was; shutdown does not write
  // the dataset's header in its place.
  EXPECT_EQ(files.dir.read("cache/CachedatHeader.cdt"), (Bytes{10, 0, 0, 0, 6, 4, 0}));
}

TEST_F(ManagerTest, PackageReferencesCountUses) {
  QNodeTree tree;
  const uint32_t node = descendant(1, 5, 0x55);
  tree.node(node).add(1, pattern_bytes(10, 1)).add(2, pattern_bytes(10, 2));
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({}), tree), 0u);
  GPackageRef a;
  ASSERT_EQ(manager.get_package(node, 1, a), 0u);
  // A plain pointer, so the count can be watched after the references have moved on. The last
  // check reads it at count 0, so the entry has to outlive its references.
  GPackageEntry* one = a.entry();
  EXPECT_EQ(one->use_count, 1u);
  {
    GPackageRef b = a;
    EXPECT_EQ(one->use_count, 2u);
    // A move hands the use over: the count stays at 2 and the source ends up empty.
    GPackageRef c = std::move(b);
    EXPECT_EQ(one->use_count, 2u);
    EXPECT_TRUE(b.empty());
    ASSERT_EQ(manager.get_package(node, 2, c), 0u);  // drops package 1 first
    EXPECT_EQ(one->use_count, 1u);
    EXPECT_EQ(c.entry()->use_count, 1u);
    // Assigning over a held package gives up package 2 and adds a use of package 1, now held by
    // two references again.
    c = a;
    EXPECT_EQ(one->use_count, 2u);
  }
  EXPECT_EQ(one->use_count, 1u);
  // A lookup that fails also drops what the reference held before, so no stale package is left
  // behind a bad status.
  EXPECT_EQ(manager.get_package(node, 3, a), kNotYetAvailable);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(one->use_count, 0u);
}

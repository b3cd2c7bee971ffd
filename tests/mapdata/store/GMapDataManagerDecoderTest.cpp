// The decoder cache with a decoder maker registered by the test: hits,
// misses, the purge on every 32nd counted miss, failures that cache
// nothing, and decoders that keep their package.
#include <gtest/gtest.h>

#include "common/coding/GBitReader.h"
#include "common/geometry/Qnr.h"
#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/ManagerFixture.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// Packages of this id keep their bytes after decoding; packages whose
// first byte is 0xEE fail to decode.
constexpr uint32_t kKeepingPackage = 5;

int g_made = 0;
int g_destroyed = 0;
uint32_t g_format_version = 0;

class TestDecoder : public GCachedDecoder {
 public:
  using GCachedDecoder::GCachedDecoder;
  ~TestDecoder() override { ++g_destroyed; }

  Status decode(GBitReader& reader) override {
    first = reader.read_bits(8);
    return first == 0xEE ? 1 : 0;
  }
  void keep_package(GPackageRef& package) override {
    if (package_id() == kKeepingPackage) kept = std::move(package);
  }

  uint32_t first = 0;
  GPackageRef kept;
};

GCachedDecoder* make_test_decoder(GMapDataManager* manager, uint32_t qnr, uint32_t package_id,
                                  uint32_t format_version) {
  ++g_made;
  g_format_version = format_version;
  return new TestDecoder(qnr, package_id, manager);
}

// 80 level-7 nodes, each with packages 1, 5 and 6 (6 does not decode).
constexpr uint32_t kNodes = 80;
uint32_t node(uint32_t i) { return qnr_make(i, 3, 7); }

class DecoderTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    g_made = g_destroyed = 0;
    m_old = set_decoder_maker(make_test_decoder);
    QNodeTree tree;
    for (uint32_t i = 0; i < kNodes; ++i) {
      tree.node(node(i)).add(1, {static_cast<uint8_t>(i)}).add(5, {0x55, 1}).add(6, {0xEE});
    }
    ASSERT_EQ(init(manager, header_body({}, 50123), tree), 0u);
  }
  void TearDown() override {
    manager.shutdown();
    set_decoder_maker(m_old);
    ManagerTest::TearDown();
  }

  GMapDataManager manager;
  GDecoderMaker m_old = nullptr;
};

}  // namespace

TEST_F(DecoderTest, HitsShareOneDecoder) {
  GCachedDecoder* a = manager.acquire_decoder(node(3), 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(static_cast<TestDecoder*>(a)->first, 3u);
  EXPECT_EQ(g_format_version, 50123u);
  EXPECT_EQ(a->reference_count(), 2) << "the table's and the caller's";
  EXPECT_TRUE(a->is_thread_safe());
  GCachedDecoder* b = manager.get_decoder(node(3), 1, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->reference_count(), 3);
  EXPECT_EQ(g_made, 1);
  EXPECT_EQ(manager.cached_decoder_count(), 1u);
  a->remove_reference();
  b->remove_reference();
  EXPECT_EQ(g_destroyed, 0) << "the table still holds it";
}

TEST_F(DecoderTest, FailuresCacheNothing) {
  EXPECT_EQ(manager.acquire_decoder(node(1), 6), nullptr) << "decode fails";
  EXPECT_EQ(g_made, 1);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(manager.acquire_decoder(node(1), 7), nullptr) << "no such package";
  EXPECT_EQ(manager.acquire_decoder(qnr_make(1, 1, 9), 1), nullptr) << "no such node";
  EXPECT_EQ(g_made, 1) << "the maker is asked only for present packages";
  EXPECT_EQ(manager.cached_decoder_count(), 0u);

  set_decoder_maker(nullptr);
  EXPECT_EQ(manager.acquire_decoder(node(1), 1), nullptr) << "no decoders registered";
  EXPECT_EQ(manager.cached_decoder_count(), 0u);
}

TEST_F(DecoderTest, EveryThirtySecondCountedMissPurges) {
  auto take = [&](uint32_t i, bool counted) {
    GCachedDecoder* d = manager.get_decoder(node(i), 1, counted);
    ASSERT_NE(d, nullptr);
    d->remove_reference();
  };
  // Misses 1 to 31 fill the cache; uncounted misses do not count.
  for (uint32_t i = 0; i < 31; ++i) take(i, true);
  take(70, false);
  take(71, false);
  EXPECT_EQ(manager.cached_decoder_count(), 33u);
  // Miss 32 purges first: every decoder was used since, so only the flags
  // are cleared.
  take(31, true);
  EXPECT_EQ(manager.cached_decoder_count(), 34u);
  take(0, true);  // a hit: used again
  EXPECT_EQ(g_made, 34);
  // Misses 33 to 63, then miss 64 purges what was not used since the
  // previous purge: decoders 1 to 30, 70 and 71.
  for (uint32_t i = 32; i < 63; ++i) take(i, true);
  EXPECT_EQ(g_destroyed, 0);
  take(63, true);
  EXPECT_EQ(g_destroyed, 32);
  EXPECT_EQ(manager.cached_decoder_count(), 34u) << "0, 31, 32 to 62 and 63";
  // A decoder a caller still holds is only dropped from the cache.
  GCachedDecoder* held = manager.get_decoder(node(45), 1, false);
  manager.purge_decoders();
  manager.purge_decoders();
  EXPECT_EQ(manager.cached_decoder_count(), 0u);
  EXPECT_EQ(held->reference_count(), 1);
  EXPECT_EQ(static_cast<TestDecoder*>(held)->first, 45u);
  const int destroyed = g_destroyed;
  held->remove_reference();
  EXPECT_EQ(g_destroyed, destroyed + 1);
}

TEST_F(DecoderTest, StreetInfoDecodersKeepTheirPackage) {
  GCachedDecoder* d = manager.get_street_info_decoder(node(2), kKeepingPackage);
  ASSERT_NE(d, nullptr);
  auto* t = static_cast<TestDecoder*>(d);
  ASSERT_FALSE(t->kept.empty());
  EXPECT_EQ(t->kept.size(), 2u);
  EXPECT_EQ(t->kept.data()[0], 0x55);
  EXPECT_EQ(t->kept.entry()->use_count, 1u) << "held by the decoder only";
  GCachedDecoder* again = manager.get_street_info_decoder(node(2), kKeepingPackage);
  EXPECT_EQ(again, d);
  again->remove_reference();
  d->remove_reference();
  // A decoder of another package let its package go.
  GCachedDecoder* plain = manager.acquire_decoder(node(2), 1);
  EXPECT_TRUE(static_cast<TestDecoder*>(plain)->kept.empty());
  plain->remove_reference();
}

TEST_F(DecoderTest, StreetInfoDecoderMissesCountAsAcquireDecoderMisses) {
  // Counted: the 32nd miss clears the used flags, the 64th drops the 31
  // decoders not used since (as for acquire_decoder).
  for (uint32_t i = 0; i < 64; ++i) {
    GCachedDecoder* d = manager.get_street_info_decoder(node(i), kKeepingPackage);
    ASSERT_NE(d, nullptr);
    d->remove_reference();
  }
  EXPECT_EQ(manager.cached_decoder_count(), 33u);
  // With no_count the misses leave the cache alone.
  for (uint32_t i = 0; i < 64; ++i) {
    GCachedDecoder* d = manager.get_street_info_decoder(node(i), 1, true);
    ASSERT_NE(d, nullptr);
    d->remove_reference();
  }
  EXPECT_EQ(manager.cached_decoder_count(), 97u);
}

TEST_F(DecoderTest, CreateDecoderGivesAFreshUncachedDecoder) {
  GCachedDecoder* d = manager.create_decoder(node(9), 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->reference_count(), 1);
  EXPECT_EQ(manager.cached_decoder_count(), 0u);
  d->remove_reference();
  EXPECT_EQ(g_destroyed, 1);
}

// The TMC location index over packages written by TmcIndexWriter: entries
// per (location, country, table), qnrs moved to the table level, the kept
// pairs, and cut and flipped packages.
#include <gtest/gtest.h>

#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/TmcSamplePackages.h"
#include "traffic/location/GTmcLocationIndex.h"

using namespace zcore;
using namespace zgeo_fixtures;

namespace {

constexpr uint32_t kLevel = 14;

std::vector<uint32_t> qnrs_of(const GTmcLocationIndex& index, const TMCLocationKey& key) {
  GVector<uint32_t> out;
  index.append_qnrs(key, out);
  return {out.begin(), out.end()};
}

GTmcLocationIndex::ReadResult read(GTmcLocationIndex& index, const Bytes& b, size_t n) {
  return index.read_package(b.data(), static_cast<uint32_t>(n), kLevel);
}

}  // namespace

TEST(GTmcLocationIndexTest, ReadsTheSampleIndex) {
  const Bytes b = tmc_index_package(TmcSample::index());
  GTmcLocationIndex index(nullptr);
  ASSERT_EQ(read(index, b, b.size()), GTmcLocationIndex::kRead);
  EXPECT_EQ(index.entry_count(), 7u);
  const uint32_t c = TmcSample::centre();
  struct Case {
    TMCLocationKey key;
    std::vector<uint32_t> qnrs;
  };
  const Case cases[] = {
      {{13, 1, 100}, {c}}, {{13, 1, 301}, {c}}, {{5, 2, 200}, {c}},
      {{13, 1, 400}, {TmcSample::south_west()}}, {{5, 2, 100}, {}}, {{13, 2, 100}, {}}, {{13, 1, 103}, {}},
  };
  for (const Case& k : cases) EXPECT_EQ(qnrs_of(index, k.key), k.qnrs) << k.key.location;
}

// Block qnrs of any level name the tile at the table level; a QNode
// listed twice for one location is kept once; a second package adds its
// QNodes to the same entries.
TEST(GTmcLocationIndexTest, MovesQnrsToTheTableLevelAndListsEachOnce) {
  const uint32_t c = TmcSample::centre();
  const uint32_t child = qnr_to_level(c, 15) + (1u << 15) + 1;  // the level-15 tile north-east inside c
  TmcIndexSpec spec;
  spec.tables = {{13, 1}};
  spec.blocks = {{child, {{7, 0}, {8, 0}}, 0u, 0u}, {c, {{7, 0}}, 3u, 1u}, {qnr_to_level(c, 10), {{9, 0}}, {}, {}}};
  GTmcLocationIndex index(nullptr);
  const Bytes b = tmc_index_package(spec);
  ASSERT_EQ(read(index, b, b.size()), GTmcLocationIndex::kRead);
  EXPECT_EQ(qnrs_of(index, {13, 1, 7}), std::vector<uint32_t>{c});
  EXPECT_EQ(qnrs_of(index, {13, 1, 9}), std::vector<uint32_t>{qnr_to_level(qnr_to_level(c, 10), kLevel)});

  TmcIndexSpec east;
  east.tables = {{13, 1}};
  east.blocks = {{TmcSample::east(), {{7, 0}}, {}, {}}};
  const Bytes e = tmc_index_package(east);
  ASSERT_EQ(read(index, e, e.size()), GTmcLocationIndex::kRead);
  EXPECT_EQ(qnrs_of(index, {13, 1, 7}), (std::vector<uint32_t>{c, TmcSample::east()}));
}

// More than 10 pairs: the first 10 are kept, and an entry whose table
// index has no kept pair is skipped.
TEST(GTmcLocationIndexTest, SkipsEntriesBeyondTheKeptPairs) {
  TmcIndexSpec spec;
  for (uint32_t t = 1; t <= 12; ++t) spec.tables.push_back({13, t});
  spec.blocks = {{TmcSample::centre(), {{50, 9}, {51, 10}, {52, 11}, {53, 0}}, {}, {}}};
  GTmcLocationIndex index(nullptr);
  const Bytes b = tmc_index_package(spec);
  ASSERT_EQ(read(index, b, b.size()), GTmcLocationIndex::kRead);
  EXPECT_EQ(index.entry_count(), 2u);
  EXPECT_EQ(qnrs_of(index, {13, 10, 50}).size(), 1u);
  EXPECT_EQ(qnrs_of(index, {13, 11, 51}).size(), 0u);
  EXPECT_EQ(qnrs_of(index, {13, 1, 53}).size(), 1u);
}

TEST(GTmcLocationIndexTest, PackageWithoutTablesIsEmpty) {
  BitWriter w;
  w.write_bits(0, 32);  // a gamma run of 32 zeros reads as 0 tables
  w.write_bits(0xFF, 16);
  const Bytes b = w.bytes();
  GTmcLocationIndex index(nullptr);
  EXPECT_EQ(read(index, b, b.size()), GTmcLocationIndex::kEmpty);
  EXPECT_EQ(index.entry_count(), 0u);
}

// Cut at every byte and flipped at every byte: the index refuses the
// package or reads entries that the whole package has too; a refused
// package adds nothing.
TEST(GTmcLocationIndexTest, CutAndFlippedPackagesAddNothingHalfRead) {
  const Bytes whole = tmc_index_package(TmcSample::index());
  for (size_t n = 0; n < whole.size(); ++n) {
    GTmcLocationIndex index(nullptr);
    const auto r = read(index, whole, n);
    if (r != GTmcLocationIndex::kRead) {
      EXPECT_EQ(index.entry_count(), 0u) << n;
    }
    EXPECT_LE(index.entry_count(), 7u);
  }
  for (size_t i = 0; i < whole.size(); ++i)
    for (uint8_t mask : {0xFF, 0x01, 0x80, 0x08}) {
      Bytes b = whole;
      b[i] ^= mask;
      GTmcLocationIndex index(nullptr);
      if (read(index, b, b.size()) != GTmcLocationIndex::kRead) {
        EXPECT_EQ(index.entry_count(), 0u);
      }
    }
}

TEST(GTmcLocationIndexTest, HugeCountsAndRiceParametersAreRefused) {
  struct Case {
    uint32_t count, k;
  };
  for (const Case c : {Case{1u << 20, 0}, Case{2, 40}, Case{1000, 31}}) {
    BitWriter w;
    w.write_gamma(1);
    w.write_gamma(14);  // country 13
    w.write_gamma(2);   // table 1
    w.write_gamma(TmcSample::centre() + 1);
    w.write_gamma(c.count + 1);
    w.write_gamma(c.k + 1);
    w.write_bits(0, 32);
    const Bytes b = w.bytes();
    GTmcLocationIndex index(nullptr);
    EXPECT_EQ(read(index, b, b.size()), GTmcLocationIndex::kCorrupt) << c.count << " " << c.k;
    EXPECT_EQ(index.entry_count(), 0u);
  }
}

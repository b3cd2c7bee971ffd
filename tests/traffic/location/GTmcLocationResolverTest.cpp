// Resolution of TMC locations over a written dataset: the sample index and
// table in the network's centre tile, extents, directions, the direction
// option, wildcards, QNodes that are not local, a broken index and hostile
// keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "support/AssertionCapture.h"
#include "traffic/TmcNetworkFixture.h"
#include "traffic/location/GTmcLocationResolver.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

constexpr uint32_t kAny = TMCLocationKey::kAny;

class GTmcLocationResolverTest : public TmcNetworkTest {
 protected:
  std::vector<ElementId> seg = zgeo_fixtures::TmcSample::segments();
};

struct Case {
  const char* name;
  uint8_t option;
  TMCLocationKey key;
  uint32_t extent;
  bool negative;
  uint32_t result;
  std::vector<uint32_t> ids;  // indexes into the sample segments A to E
};

}  // namespace

TEST_F(GTmcLocationResolverTest, TableOfCases) {
  const Case cases[] = {
      {"extent 0 is the location alone", 1, {13, 1, 100}, 0, false, 0, {0, 2}},
      {"extent 1 likewise", 1, {13, 1, 100}, 1, false, 0, {0, 2}},
      {"extent 3 follows two positive neighbours", 1, {13, 1, 100}, 3, false, 0, {0, 2, 1, 4}},
      {"extent 3 stops at the missing 103", 1, {13, 1, 101}, 3, false, 0, {1, 4}},
      {"negative direction, negative neighbours", 1, {13, 1, 102}, 3, true, 0, {4, 0, 1, 2}},
      {"option 1: the bit equal to the flag, kind 3 always", 1, {13, 1, 100}, 1, true, 0, {1, 2}},
      {"option 0: every reference", 0, {13, 1, 100}, 1, true, 0, {0, 1, 2}},
      {"country 0xFF tries 1 to 15", 1, {kAny, 1, 100}, 1, false, 0, {0, 2}},
      {"other table", 1, {kAny, 2, 200}, 1, false, 0, {3}},
      {"table wildcard answers nothing", 1, {13, kAny, 100}, 3, false, 0, {}},
      {"unknown location", 1, {13, 1, 999}, 3, false, 0, {}},
      {"location code 0", 1, {13, 1, 0}, 3, false, 0, {}},
      {"extent 255 along the chain", 1, {13, 1, 100}, 255, false, 0, {0, 2, 1, 4}},
      {"each other's neighbours: the walk ends after its steps", 1, {13, 1, 300}, 255, false, 0, {2, 3}},
      {"a QNode that is not local fails", 1, {13, 1, 400}, 1, false, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager.reset();
    ASSERT_EQ(open_tmc(c.option), kOk);
    GTmcLocationResolver resolver(manager.get());
    GVector<ElementId> out;
    EXPECT_EQ(resolver.resolve(block_area(), c.key, c.extent, c.negative, out, true), c.result);
    std::vector<ElementId> want;
    for (uint32_t i : c.ids) want.push_back(seg[i]);
    EXPECT_EQ(std::vector<ElementId>(out.begin(), out.end()), want);
    EXPECT_TRUE(resolver.enabled());
  }
}

TEST_F(GTmcLocationResolverTest, FindsQnodesThroughEveryWildcard) {
  ASSERT_EQ(open_tmc(), kOk);
  GTmcLocationResolver resolver(manager.get());
  GVector<ElementId> out;
  ASSERT_EQ(resolver.resolve(block_area(), {13, 1, 100}, 1, false, out, true), 0u);
  const uint32_t c = zgeo_fixtures::TmcSample::centre();
  for (TMCLocationKey key : {TMCLocationKey{13, 1, 200}, TMCLocationKey{13, 1, 100}, TMCLocationKey{kAny, 1, 100},
                             TMCLocationKey{13, kAny, 100}, TMCLocationKey{kAny, kAny, 100},
                             TMCLocationKey{kAny, kAny, 200}, TMCLocationKey{5, 1, 100}}) {
    GVector<uint32_t> qnrs;
    resolver.find_qnodes(key, qnrs);
    const bool listed = key.location == 100 ? key.country != 5 : key.table != 1;
    EXPECT_EQ(std::vector<uint32_t>(qnrs.begin(), qnrs.end()), listed ? std::vector<uint32_t>{c} : std::vector<uint32_t>{})
        << key.country << " " << key.table << " " << key.location;
  }
  // The decoder that found the location is kept.
  EXPECT_EQ(resolver.decoder_count(), 1u);
}

// Outside the area nothing is looked up; an area not meeting the centre
// tile finds nothing.
TEST_F(GTmcLocationResolverTest, SkipsQnodesOutsideTheArea) {
  ASSERT_EQ(open_tmc(), kOk);
  GTmcLocationResolver resolver(manager.get());
  GVector<ElementId> out;
  const GGeoArea_bbox east((kCol + 1) << 18, kRow << 18, (kCol + 2) << 18, (kRow + 1) << 18);
  EXPECT_EQ(resolver.resolve(east, {13, 1, 100}, 1, false, out, true), 0u);
  EXPECT_TRUE(out.empty());
}

// A broken index switches resolution off for good, even for a later area.
TEST_F(GTmcLocationResolverTest, BrokenIndexSwitchesResolutionOff) {
  zgeo_fixtures::Bytes index = zgeo_fixtures::tmc_index_package(zgeo_fixtures::TmcSample::index());
  index.resize(index.size() - 1);
  index_bytes = index;
  ASSERT_EQ(open_tmc(), kOk);
  GTmcLocationResolver resolver(manager.get());
  GVector<ElementId> out;
  EXPECT_EQ(resolver.resolve(block_area(), {13, 1, 100}, 1, false, out, true), 1u);
  EXPECT_FALSE(resolver.enabled());
  EXPECT_EQ(resolver.index(), nullptr);
  EXPECT_EQ(resolver.resolve(block_area(), {13, 1, 100}, 1, false, out, true), 1u);
  EXPECT_TRUE(out.empty());
}

// A table that cannot be loaded answers 1 and keeps no decoder; without a
// manager nothing resolves.
TEST_F(GTmcLocationResolverTest, BrokenTableFailsTheLookup) {
  zgeo_fixtures::Bytes table = zgeo_fixtures::tmc_table_package(zgeo_fixtures::TmcSample::table(true));
  table.resize(table.size() / 2);
  table_bytes = table;
  ASSERT_EQ(open_tmc(), kOk);
  GTmcLocationResolver resolver(manager.get());
  GVector<ElementId> out;
  EXPECT_EQ(resolver.resolve(block_area(), {13, 1, 100}, 3, false, out, true), 1u);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(resolver.decoder_count(), 0u);
  EXPECT_TRUE(resolver.enabled());

  GTmcLocationResolver without(nullptr);
  EXPECT_EQ(without.resolve(block_area(), {13, 1, 100}, 1, false, out, true), 1u);
}

// Every cut and a byte-flip sweep of both packages in a dataset: the
// resolver answers 0 or 1 and names only ids of the table.
TEST_F(GTmcLocationResolverTest, DamagedPackagesNeverBreakResolution) {
  const zgeo_fixtures::Bytes table = zgeo_fixtures::tmc_table_package(zgeo_fixtures::TmcSample::table(true));
  const zgeo_fixtures::Bytes index = zgeo_fixtures::tmc_index_package(zgeo_fixtures::TmcSample::index());
  // A flipped table may hold other segment ids; a cut one only fewer.
  auto run = [&](const zgeo_fixtures::Bytes& t, const zgeo_fixtures::Bytes& i, bool same_ids) {
    manager.reset();
    table_bytes = t;
    index_bytes = i;
    ASSERT_EQ(open_tmc(), kOk);
    GTmcLocationResolver resolver(manager.get());
    GVector<ElementId> out;
    const uint32_t r = resolver.resolve(block_area(), {kAny, 1, 100}, 3, false, out, true);
    EXPECT_LE(r, 1u);
    if (!same_ids) return;
    for (const ElementId& id : out) EXPECT_NE(std::find(seg.begin(), seg.end(), id), seg.end());
  };
  for (size_t n = 1; n < table.size(); n += 3) run(zgeo_fixtures::Bytes(table.begin(), table.begin() + n), index, true);
  for (size_t n = 1; n < index.size(); n += 3) run(table, zgeo_fixtures::Bytes(index.begin(), index.begin() + n), true);
  for (size_t k = 0; k < table.size(); k += 2) {
    zgeo_fixtures::Bytes t = table;
    t[k] ^= 0x5A;
    run(t, index, false);
  }
}

// Failing each allocation of a resolution in turn: the resolution fails or
// succeeds, and what the resolver keeps is whole: the next resolution
// finds the location's ids in full, unless resolution was switched off.
TEST_F(GTmcLocationResolverTest, AllocationFailuresLeaveNoBrokenEntries) {
  ASSERT_EQ(open_tmc(), kOk);
  const std::vector<ElementId> want = {seg[0], seg[2], seg[1], seg[4]};
  zgeo_test::AssertionCapture capture;
  uint64_t allocations = 0;
  {
    GTmcLocationResolver resolver(manager.get());
    GVector<ElementId> out;
    ScopedAllocFailure count_only(UINT64_MAX, 0);
    ASSERT_EQ(resolver.resolve(block_area(), {13, 1, 100}, 3, false, out, true), 0u);
    allocations = count_only.allocations_seen();
  }
  ASSERT_GT(allocations, 0u);
  uint32_t failed = 0;
  for (uint64_t k = 0; k < allocations; ++k) {
    SCOPED_TRACE(k);
    GTmcLocationResolver resolver(manager.get());
    GVector<ElementId> out;
    uint32_t first;
    {
      ScopedAllocFailure fail(k, 1);
      first = resolver.resolve(block_area(), {13, 1, 100}, 3, false, out, true);
    }
    EXPECT_LE(first, 1u);
    if (first != 0 || out.size() != want.size()) ++failed;
    GVector<ElementId> again;
    const uint32_t second = resolver.resolve(block_area(), {13, 1, 100}, 3, false, again, true);
    if (!resolver.enabled()) {
      EXPECT_EQ(second, 1u);
      continue;
    }
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(std::vector<ElementId>(again.begin(), again.end()), want);
  }
  EXPECT_GT(failed, 0u);
}

// The location-table decoder over tables written by TmcTableWriter: the
// neighbour codes, the lookups of every sample location, the direction
// option, the kept pairs, and cut, flipped and starved packages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "common/memory/Mem.h"
#include "fixtures/BitWriter.h"
#include "fixtures/TmcSamplePackages.h"
#include "support/AssertionCapture.h"
#include "traffic/location/GTmcTableDecoder.h"

using namespace zcore;
using namespace zgeo_fixtures;

namespace {

constexpr uint32_t kAny = TMCLocationKey::kAny;

std::vector<ElementId> ids_of(const GVector<ElementId>& v) { return {v.begin(), v.end()}; }

struct Parsed {
  explicit Parsed(const TmcTableSpec& spec, uint8_t option = 1) : bytes(tmc_table_package(spec)) {
    loaded = decoder.parse(TmcSample::centre(), bytes.data(), static_cast<uint32_t>(bytes.size()), option);
  }
  Bytes bytes;
  GTmcTableDecoder decoder{nullptr};
  bool loaded = false;
};

}  // namespace

TEST(GTmcTableDecoderTest, ReadsEveryNeighbourForm) {
  const uint32_t q = zcore::qnr_make(100, 200, 14);
  const uint32_t s = 1u << 14;
  struct Case {
    TmcNeighbourRef ref;
    uint32_t qnr;
    uint32_t bits;
  };
  const Case cases[] = {
      {{TmcNeighbourRef::kCurrent, 0}, q, 1},          {{TmcNeighbourRef::kSide, 0}, q - 1, 4},
      {{TmcNeighbourRef::kSide, 1}, q - s, 4},         {{TmcNeighbourRef::kSide, 2}, q + 1, 4},
      {{TmcNeighbourRef::kSide, 3}, q + s, 4},         {{TmcNeighbourRef::kDiagonal, 0}, q - s - 1, 5},
      {{TmcNeighbourRef::kDiagonal, 1}, q + s - 1, 5}, {{TmcNeighbourRef::kDiagonal, 2}, q - s + 1, 5},
      {{TmcNeighbourRef::kDiagonal, 3}, q + s + 1, 5}, {{TmcNeighbourRef::kAbsolute, 0x2ABCDEF1}, 0x2ABCDEF1, 33},
  };
  for (const Case& c : cases) {
    BitWriter w;
    write_tmc_neighbour_ref(w, c.ref);
    w.write_bits(0x5A, 8);
    const Bytes b = w.bytes();
    GBitReader r(b.data(), b.size());
    EXPECT_EQ(GTmcTableDecoder::read_neighbour(r, q), c.qnr) << int(c.ref.form) << " " << c.ref.value;
    EXPECT_EQ(r.position(), c.bits);
    EXPECT_EQ(r.read_bits(8), 0x5Au);
    // The writer picks the same form back from the target.
    EXPECT_EQ(TmcNeighbourRef::to(q, c.qnr).form, c.ref.form);
  }
}

TEST(GTmcTableDecoderTest, LooksUpEverySampleLocation) {
  Parsed p(TmcSample::table(true));
  ASSERT_TRUE(p.loaded);
  EXPECT_EQ(p.decoder.table_count(), 2u);
  EXPECT_EQ(p.decoder.location_count(), 6u);
  EXPECT_EQ(p.decoder.segment_count(), 5u);
  const std::vector<ElementId> seg = TmcSample::segments();
  const ElementId A = seg[0], B = seg[1], C = seg[2], D = seg[3], E = seg[4];
  struct Case {
    TMCLocationKey key;
    bool negative;
    GTmcTableDecoder::LookupResult result;
    std::vector<ElementId> ids;
    uint32_t next_positive, next_negative;
  };
  const Case cases[] = {
      {{13, 1, 100}, false, GTmcTableDecoder::kFound, {A, C}, 101, 0},
      {{13, 1, 100}, true, GTmcTableDecoder::kFound, {B, C}, 101, 0},
      {{13, 1, 101}, false, GTmcTableDecoder::kFound, {B}, 102, 100},
      {{13, 1, 101}, true, GTmcTableDecoder::kFound, {A}, 102, 100},
      // Read past every neighbour form, the next records still decode.
      {{13, 1, 102}, false, GTmcTableDecoder::kFound, {E}, 103, 101},
      {{5, 2, 200}, true, GTmcTableDecoder::kFound, {D}, 0, 0},
      {{kAny, 2, 200}, false, GTmcTableDecoder::kFound, {D}, 0, 0},
      {{13, kAny, 300}, false, GTmcTableDecoder::kFound, {C}, 301, 0},
      {{kAny, kAny, 301}, false, GTmcTableDecoder::kFound, {D}, 300, 0},
      // The first pair that matches a wildcard is table 1, which has no 200.
      {{kAny, kAny, 200}, false, GTmcTableDecoder::kNotFound, {}, 0, 0},
      {{13, 1, 200}, false, GTmcTableDecoder::kNotFound, {}, 0, 0},
      {{5, 1, 100}, false, GTmcTableDecoder::kNotFound, {}, 0, 0},
      {{13, 1, 103}, false, GTmcTableDecoder::kNotFound, {}, 0, 0},
      {{13, 1, 0}, false, GTmcTableDecoder::kNotFound, {}, 0, 0},
  };
  for (const Case& c : cases) {
    GVector<ElementId> out;
    uint32_t pos = 0, neg = 0;
    EXPECT_EQ(p.decoder.lookup(TmcSample::centre(), c.key, c.negative, out, pos, neg), c.result)
        << c.key.location;
    EXPECT_EQ(ids_of(out), c.ids) << c.key.location << " " << c.negative;
    EXPECT_EQ(pos, c.next_positive) << c.key.location;
    EXPECT_EQ(neg, c.next_negative) << c.key.location;
  }
}

// With option byte 0 the references carry no direction bits and every one
// is taken; the same ids come back in both directions.
TEST(GTmcTableDecoderTest, OptionZeroTakesEveryReference) {
  Parsed p(TmcSample::table(false), 0);
  ASSERT_TRUE(p.loaded);
  const std::vector<ElementId> seg = TmcSample::segments();
  for (bool negative : {false, true}) {
    GVector<ElementId> out;
    uint32_t pos = 0, neg = 0;
    ASSERT_EQ(p.decoder.lookup(TmcSample::centre(), {13, 1, 100}, negative, out, pos, neg), GTmcTableDecoder::kFound);
    EXPECT_EQ(ids_of(out), (std::vector<ElementId>{seg[0], seg[1], seg[2]}));
    out.clear();
    ASSERT_EQ(p.decoder.lookup(TmcSample::centre(), {13, 1, 102}, negative, out, pos, neg), GTmcTableDecoder::kFound);
    EXPECT_EQ(ids_of(out), (std::vector<ElementId>{seg[4]})) << "listed twice, appended once";
  }
}

// Only the first 10 pairs are kept; a record of a later pair is not found
// by that pair's key, and a reference beyond the segment ids is skipped.
TEST(GTmcTableDecoderTest, KeepsTenPairsAndSkipsReferencesBeyondTheIds) {
  TmcTableSpec spec = TmcSample::table(true);
  spec.tables.clear();
  for (uint32_t t = 1; t <= 12; ++t) spec.tables.push_back({13, t});
  spec.locations = {{9, 500, std::nullopt, std::nullopt, {{0, 0, 3}, {5, 0, 3}, {7, 0, 3}}},
                    {11, 501, std::nullopt, std::nullopt, {{1, 0, 3}}}};
  Parsed p(spec);
  ASSERT_TRUE(p.loaded);
  EXPECT_EQ(p.decoder.table_count(), 10u);
  GVector<ElementId> out;
  uint32_t pos = 0, neg = 0;
  EXPECT_EQ(p.decoder.lookup(TmcSample::centre(), {13, 10, 500}, false, out, pos, neg), GTmcTableDecoder::kFound);
  EXPECT_EQ(ids_of(out), (std::vector<ElementId>{TmcSample::segments()[0]}));
  out.clear();
  EXPECT_EQ(p.decoder.lookup(TmcSample::centre(), {13, 12, 501}, false, out, pos, neg), GTmcTableDecoder::kNotFound);
  EXPECT_TRUE(out.empty());
}

TEST(GTmcTableDecoderTest, RefusesCutPackagesAndNoTables) {
  const Bytes whole = tmc_table_package(TmcSample::table(true));
  for (size_t n = 0; n < whole.size(); ++n) {
    GTmcTableDecoder d(nullptr);
    EXPECT_FALSE(d.parse(TmcSample::centre(), whole.data(), static_cast<uint32_t>(n), 1)) << n;
    EXPECT_FALSE(d.is_loaded());
    EXPECT_EQ(d.location_count(), 0u);
    GVector<ElementId> out;
    uint32_t pos = 0, neg = 0;
    EXPECT_EQ(d.lookup(TmcSample::centre(), {13, 1, 100}, false, out, pos, neg), GTmcTableDecoder::kFailed);
  }
  // No segment ids, then a table count of 0 (a gamma run of 32 zeros).
  BitWriter w;
  w.write_count8(0);
  w.write_bits(0, 8);  // an empty segment-id list: f = 0, length 0
  w.write_bits(0, 32);
  w.write_bits(0xFF, 8);
  const Bytes none = w.bytes();
  GTmcTableDecoder d(nullptr);
  EXPECT_FALSE(d.parse(TmcSample::centre(), none.data(), static_cast<uint32_t>(none.size()), 1));
}

// Every byte flipped in turn: the decoder loads or not, and whatever it
// answers names segment ids of the package.
TEST(GTmcTableDecoderTest, FlippedBytesNeverBreakTheDecoder) {
  const Bytes whole = tmc_table_package(TmcSample::table(true));
  for (size_t i = 0; i < whole.size(); ++i)
    for (uint8_t mask : {0xFF, 0x01, 0x80, 0x10}) {
      Bytes b = whole;
      b[i] ^= mask;
      GTmcTableDecoder d(nullptr);
      if (!d.parse(TmcSample::centre(), b.data(), static_cast<uint32_t>(b.size()), 1)) continue;
      for (uint32_t loc : {0u, 100u, 101u, 102u, 200u, 300u, 301u})
        for (bool negative : {false, true}) {
          GVector<ElementId> out;
          uint32_t pos = 0, neg = 0;
          d.lookup(TmcSample::centre(), {kAny, kAny, loc}, negative, out, pos, neg);
          EXPECT_LE(out.size(), d.segment_count());
        }
    }
}

// Failing each allocation in turn leaves the decoder either loaded as a
// whole or not loaded.
TEST(GTmcTableDecoderTest, AllocationFailuresLeaveNothingHalfBuilt) {
  const Bytes whole = tmc_table_package(TmcSample::table(true));
  zgeo_test::AssertionCapture capture;
  for (uint64_t k = 0; k < 40; ++k) {
    GTmcTableDecoder d(nullptr);
    bool loaded;
    {
      ScopedAllocFailure fail(k, 1);
      loaded = d.parse(TmcSample::centre(), whole.data(), static_cast<uint32_t>(whole.size()), 1);
    }
    EXPECT_EQ(d.is_loaded(), loaded);
    EXPECT_EQ(d.location_count(), loaded ? 6u : 0u) << k;
    EXPECT_EQ(d.segment_count(), loaded ? 5u : 0u) << k;
  }
}

// The polyline package decoders against their writers: items without ids,
// segment packages of both format generations and highway packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/text/GString.h"
#include "common/memory/Mem.h"
#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/NameBlockWriter.h"
#include "fixtures/RicePolylineWriter.h"
#include "fixtures/SamplePackages.h"
#include "fixtures/SamplePoints.h"
#include "fixtures/SegmentPackageWriter.h"
#include "mapdata/decoders/DecoderChoice.h"
#include "mapdata/decoders/GHighwaySegmentDecoder.h"
#include "mapdata/decoders/GSegmentDecoder4Older.h"

using namespace zcore;
using namespace zgeo_fixtures;

namespace {

const uint32_t kQnr = qnr_make(8800, 5400, 14);

// The decoder learns tile, shift and format from here and not from the package bytes, so these
// must match what the writer was given. For the older decoder the tests set option17 to 0 when
// items carry two flag bits and to 1 otherwise.
PackageContext context(uint32_t package, uint32_t shift, uint32_t version = 65535, uint8_t option17 = 255) {
  PackageContext c;
  c.qnr = kQnr;
  c.package = package;
  c.shift = shift;
  c.format_version = version;
  c.option17 = option17;
  c.encoding = kEncodingUtf8;
  return c;
}

// The guarded bytes are gone when this returns, so points, ids and names read from the decoder
// afterwards must be its own copies.
Status decode(GSegmentNoIdDecoder& d, const Bytes& bytes) {
  const GuardedBytes guarded(bytes);
  GBitReader r(guarded.data(), guarded.size());
  return d.decode(r);
}

std::vector<PackedGeoCoordinate> points_of(const GSegmentNoIdDecoder& d, uint32_t i) {
  uint32_t n = 0;
  const PackedGeoCoordinate* p = d.points(i, &n);
  return std::vector<PackedGeoCoordinate>(p, p + n);
}

// A missing name becomes "-", which lets one comparison cover both named and unnamed items.
std::string narrow(const char16_t* text) { return text ? GString(text).to_narrow() : "-"; }

// Flag bit 0 as the decoders compute it.
uint8_t expected_start(const std::vector<SegmentItem>& items, size_t i) {
  // An element starts here if its id belongs to this tile and differs from the item before.
  // Looking back one item is enough as long as equal ids stand next to each other.
  return items[i].id.qnr == kQnr && (i == 0 || !(items[i - 1].id == items[i].id)) ? kPartStarts : 0;
}

}  // namespace

// Format 50000 is the border: packages 71, 19 and 2 change decoder between 49999 and 50000.
// Package 200 shows that a number with no rule of its own still gets a decoder.
TEST(DecoderChoice, ByPackageAndFormatVersion) {
  const struct {
    uint32_t package;
    uint32_t version;
    DecoderKind kind;
  } cases[] = {
      {71, 49999, DecoderKind::kExits4},          {71, 50000, DecoderKind::kExits5},
      {19, 65535, DecoderKind::kHighwaySegments}, {19, 49999, DecoderKind::kOlderSegments},
      {8, 50000, DecoderKind::kHighwaySegments},  {80, 40001, DecoderKind::kOlderSegments},
      {2, 50000, DecoderKind::kSegments},         {2, 49999, DecoderKind::kOlderSegments},
      {0, 65535, DecoderKind::kSegments},         {104, 60000, DecoderKind::kSegments},
      {53, 50000, DecoderKind::kSegments},        {62, 40001, DecoderKind::kOlderSegments},
      {3, 40001, DecoderKind::kPolylines},        {103, 65535, DecoderKind::kPolylines},
      {100, 50000, DecoderKind::kPolylines},      {84, 49999, DecoderKind::kPolylines},
      {63, 40001, DecoderKind::kStreetInfo},      {35, 65535, DecoderKind::kStreetInfo},
      {5, 50000, DecoderKind::kStreetInfo},       {15, 49999, DecoderKind::kStreetInfo},
      {200, 49999, DecoderKind::kOlderSegments},  {12, 50000, DecoderKind::kPolylines},
  };
  for (const auto& c : cases)
    EXPECT_EQ(choose_decoder(c.package, c.version), c.kind) << c.package << " " << c.version;
}

// The decoder is built directly, so package 50 matters just as part of the context. Lines of 1 to
// 30 points with step sizes up to 2^13 units are tried at three shifts.
TEST(SegmentDecoders, PolylinesWithoutIdsRoundTrip) {
  std::mt19937 rng(1281);
  for (uint32_t shift : {0u, 3u, 7u}) {
    std::vector<Points> items;
    for (int i = 0; i < 60; ++i) items.push_back(sample_walk(rng, kQnr, shift, 1 + rng() % 30, 1u << (rng() % 14)));
    const PackageTile tile{kQnr, shift, static_cast<uint32_t>(1 + rng() % 20), static_cast<uint32_t>(rng() % 12)};
    GSegmentNoIdDecoder d(context(50, shift));
    ASSERT_EQ(decode(d, polyline_package(items, tile)), kOk) << shift;
    ASSERT_EQ(d.item_count(), items.size());
    EXPECT_FALSE(d.has_ids());
    for (uint32_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(points_of(d, i), items[i]) << i;
      // Items without ids have neither flags nor an element, even though the call is made in the
      // same way as for a segment package.
      EXPECT_EQ(d.flags(i), 0);
      EXPECT_EQ(d.element_id(i), nullptr);
    }
    SegmentPart part;
    // The item count is the first index out of range and gives 2; looking up an element in a
    // decoder without ids gives 1.
    EXPECT_EQ(d.get_polyline(d.item_count(), part), 2u);
    GVector<SegmentPart> parts;
    EXPECT_EQ(d.get_element_parts({53u << 24, kQnr}, parts), 1u);
  }
}

TEST(SegmentDecoders, SegmentPackagesRoundTripIdsFlagsAndPoints) {
  std::mt19937 rng(1282);
  for (int round = 0; round < 8; ++round) {
    const uint32_t shift = rng() % 6;
    const auto items = sample_segment_items(rng, 1 + rng() % 150, kQnr, shift);
    const PackageTile tile{kQnr, shift, static_cast<uint32_t>(rng() % 25), static_cast<uint32_t>(rng() % 12)};
    // Odd rounds use the older format, and rounds 1 and 5 of those store two flag bits per item.
    // Rounds 3 and 7 store one, as the even rounds do in the newer format, so all three forms are
    // met twice or more.
    const bool older = round % 2;
    const bool two_bits = round % 4 == 1;
    std::unique_ptr<GSegmentNoIdDecoder> d;
    Bytes bytes;
    if (older) {
      d = std::make_unique<GSegmentDecoder4Older>(context(55, shift, 40001, two_bits ? 0 : 1));
      bytes = older_segment_package(items, tile, two_bits);
    } else {
      d = std::make_unique<GSegmentDecoder>(context(55, shift));
      bytes = segment_package(items, tile);
    }
    ASSERT_EQ(decode(*d, bytes), kOk) << round;
    ASSERT_EQ(d->item_count(), items.size()) << round;
    for (uint32_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(points_of(*d, i), items[i].points) << round << " " << i;
      ASSERT_NE(d->element_id(i), nullptr);
      EXPECT_EQ(*d->element_id(i), items[i].id);
      // With two stored bits the start flag comes from the package as written. Otherwise the
      // decoder works it out from the ids, so the item's own starts value plays no part.
      const uint8_t start = two_bits ? (items[i].starts ? kPartStarts : 0) : expected_start(items, i);
      EXPECT_EQ(d->flags(i), start | (items[i].ends ? kPartEnds : 0)) << round << " " << i;
    }
  }
}

TEST(SegmentDecoders, OnlyTheFirstOfEqualIdsStartsHere) {
  const ElementId here{55u << 24 | 9, kQnr};
  const ElementId elsewhere{55u << 24 | 3, qnr_make(8801, 5400, 14)};
  std::mt19937 rng(5);
  // starts is false in every item, so a start flag in the result can't have come from the input.
  auto item = [&](ElementId id, bool ends) { return SegmentItem{id, false, ends, sample_walk(rng, kQnr, 0, 3, 50)}; };
  // In id order: the other node's qnr is larger.
  const std::vector<SegmentItem> items = {item(here, false), item(here, false), item(here, true),
                                          item(elsewhere, false), item(elsewhere, true)};
  // The three items of the first id give start, nothing and end. The second id lies in another
  // tile, so it never starts here, but its last item still ends here.
  const uint8_t expected[] = {kPartStarts, 0, kPartEnds, 0, kPartEnds};
  for (bool older : {false, true}) {
    std::unique_ptr<GSegmentNoIdDecoder> d;
    if (older)
      d = std::make_unique<GSegmentDecoder4Older>(context(55, 0, 40001, 1));
    else
      d = std::make_unique<GSegmentDecoder>(context(55, 0));
    // Tile members left out of the braces take their defaults, and the context uses shift 0 to
    // match.
    ASSERT_EQ(decode(*d, older ? older_segment_package(items, {kQnr}, false) : segment_package(items, {kQnr})), kOk);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(d->flags(i), expected[i]) << older << " " << i;
  }
}

// The expected parts come from a plain scan over the items, which gives their indexes in rising
// order. The look-up has to return the parts in that same order, since they are compared one by
// one.
TEST(SegmentDecoders, ElementPartsAreFoundInItemOrder) {
  std::mt19937 rng(1283);
  const auto items = sample_segment_items(rng, 300, kQnr, 2);
  GSegmentDecoder d(context(56, 2));
  ASSERT_EQ(decode(d, segment_package(items, {kQnr, 2})), kOk);
  for (size_t i = 0; i < items.size(); i += 7) {
    ElementId asked = items[i].id;
    // The direction and graph level bits say how a segment is used, not which one it is, so an id
    // that has them set must find the same parts.
    asked.index_word |= kDirectionBit | (1u << 21);  // ignored by the look-up
    GVector<SegmentPart> parts;
    parts.resize(1);  // parts are appended
    ASSERT_EQ(d.get_element_parts(asked, parts), kOk) << i;
    std::vector<size_t> expected;
    for (size_t j = 0; j < items.size(); ++j)
      if (items[j].id == items[i].id) expected.push_back(j);
    ASSERT_EQ(parts.size(), 1 + expected.size()) << i;
    for (size_t k = 0; k < expected.size(); ++k) {
      // The element put in before the call stays at index 0, so the found parts begin at 1.
      const SegmentPart& part = parts[1 + static_cast<uint32_t>(k)];
      EXPECT_EQ(part.flags, d.flags(static_cast<uint32_t>(expected[k])));
      EXPECT_EQ(std::vector<PackedGeoCoordinate>(part.points.begin(), part.points.end()), items[expected[k]].points);
    }
  }
  GVector<SegmentPart> none;
  // An unknown id gives its own status and leaves the vector empty.
  EXPECT_EQ(d.get_element_parts({61u << 24 | 123456, kQnr}, none), GSegmentNoIdDecoder::kNoSuchElement);
  EXPECT_TRUE(none.empty());
}

// An unnamed item does not use up a name, so the one after it carries on where the last named item
// stopped. "West" comes out right only if the names skipped with "Ost" are passed over in full.
TEST(SegmentDecoders, HighwayNamesFollowK) {
  std::mt19937 rng(1284);
  auto points = [&] { return sample_walk(rng, kQnr, 1, 4, 300); };
  // k = 1 (no name), k = 2, k = 3 (skips one), k = 2 again.
  const std::vector<HighwayItem> items = {
      {std::nullopt, 0, points()}, {"A 100", 0, points()}, {"A 113", 1, points()},
      {"Stadtring", 0, points()},  {std::nullopt, 0, points()}, {"Ost", 3, points()}, {"West", 0, points()},
  };
  GHighwaySegmentDecoder d(context(19, 1));
  ASSERT_EQ(decode(d, highway_package(items, {kQnr, 1})), kOk);
  ASSERT_EQ(d.item_count(), items.size());
  for (uint32_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(points_of(d, i), items[i].points);
    if (items[i].name) {
      ASSERT_NE(d.name(i), nullptr) << i;
      EXPECT_EQ(narrow(d.name(i)), *items[i].name) << i;
    } else {
      EXPECT_EQ(d.name(i), nullptr) << i;
    }
  }
  // An index past the items gives null, the same as an unnamed item.
  EXPECT_EQ(d.name(99), nullptr);
}

TEST(SegmentDecoders, HighwayNamesRoundTripRandomly) {
  std::mt19937 rng(1285);
  for (int round = 0; round < 5; ++round) {
    std::vector<HighwayItem> items;
    for (int i = 0; i < 80; ++i) {
      HighwayItem item;
      if (rng() % 3) {
        item.name = "Road " + std::to_string(rng() % 1000);
        // Names are skipped just with named items, because k = 1 means no name and leaves no room
        // for a skip.
        item.skipped_names = rng() % 4 == 0 ? rng() % 3 : 0;
      }
      item.points = sample_walk(rng, kQnr, 0, 1 + rng() % 10, 1000);
      items.push_back(item);
    }
    GHighwaySegmentDecoder d(context(8, 0));
    ASSERT_EQ(decode(d, highway_package(items, {kQnr})), kOk);
    for (uint32_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(narrow(d.name(i)), items[i].name.value_or("-"));
    }
  }
}

TEST(SegmentDecoders, ANamedHighwayItemPastTheNamesIsCorrupt) {
  std::mt19937 rng(6);
  // Two items over a list of one name: k = 3 takes it and skips past the
  // end, so the second named item has no name to take.
  auto package = [&](uint32_t second_k) {
    // The package is written by hand so that k can be chosen freely: item count, names, the two
    // Rice parameters in 5 bits each, then k and the polyline for each item. The 12 and 6 have to
    // match those given to the polyline writer.
    BitWriter w;
    w.write_gamma(2);
    write_name_block(w, {"A"});
    w.write_bits(12, 5);
    w.write_bits(6, 5);
    const RicePolylineWriter polylines(kQnr, 0, 12, 6);
    w.write_gamma(3);
    polylines.write(w, sample_walk(rng, kQnr, 0, 2, 9));
    w.write_gamma(second_k);
    polylines.write(w, sample_walk(rng, kQnr, 0, 2, 9));
    return w.bytes();
  };
  GHighwaySegmentDecoder d(context(8, 0));
  // Skipping past the end of the names is allowed by itself. The name is taken before the skip, so
  // the first item still gets "A", and an unnamed second item asks for nothing.
  ASSERT_EQ(decode(d, package(1)), kOk);
  EXPECT_EQ(narrow(d.name(0)), "A");
  // The second item now wants a name and none is left. The same decoder is used again, so the
  // items and the name "A" from the successful decode must be gone after the failure.
  EXPECT_EQ(decode(d, package(2)), kCorruptRecord);
  EXPECT_EQ(d.item_count(), 0u);
  EXPECT_EQ(d.name(0), nullptr);
}

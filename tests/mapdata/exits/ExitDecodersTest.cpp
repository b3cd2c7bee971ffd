// The exit package decoders against their writers, and the matching of exit
// records to routes by the rules of the two package versions.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/ExitPackageWriter.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/NameBlockWriter.h"
#include "fixtures/SamplePackages.h"
#include "fixtures/SegmentIdWriter.h"
#include "mapdata/exits/ExitDecoder4.h"
#include "mapdata/exits/ExitDecoder5.h"

using namespace zcore;
using namespace zgeo_fixtures;

namespace {

// All cases share one level-13 tile and one package number. The format version and option19 are
// what the tests vary.
PackageContext context(uint32_t version, uint8_t option19 = 0) {
  PackageContext c;
  c.qnr = qnr_make(4400, 2700, 13);
  c.package = 71;
  c.format_version = version;
  c.option19 = option19;
  return c;
}

// The guarded bytes and the bit reader end with this call, so whatever a test reads from the
// decoder afterwards must not point into the package.
Status decode(ExitDecoder& d, const Bytes& bytes) {
  const GuardedBytes guarded(bytes);
  GBitReader r(guarded.data(), guarded.size());
  return d.decode(r);
}

// A string without data counts as empty, so that a text the decoder never set compares equal to
// the "" of a record spec.
std::string narrow(const GString& s) { return s.data() ? s.to_narrow() : ""; }

// A failed ASSERT leaves this helper alone, not the calling test, so the caller's loop goes on
// with the next record. The size checks come before the loops because those index the wanted lists
// by the sizes of the decoded ones.
void expect_record(const GExitInfo& got, const ExitRecordSpec& want, const std::string& where) {
  EXPECT_EQ(got.kind, want.kind) << where;
  ASSERT_EQ(got.ids.size(), want.ids.size()) << where;
  for (uint32_t i = 0; i < got.ids.size(); ++i) EXPECT_EQ(got.ids[i], want.ids[i]) << where;
  EXPECT_EQ(narrow(got.first_text), want.first_text) << where;
  EXPECT_EQ(narrow(got.second_text), want.second_text) << where;
  ASSERT_EQ(got.entries.size(), want.entries.size()) << where;
  for (uint32_t i = 0; i < got.entries.size(); ++i) {
    EXPECT_EQ(narrow(got.entries[i].text), want.entries[i].text) << where << " entry " << i;
    EXPECT_EQ(got.entries[i].type, want.entries[i].type) << where << " entry " << i;
  }
}

// The top byte holds 53 and the low 24 bits the index, so index must stay below 1 << 24. The tile
// 8800, 5400 at level 14 is the context tile 4400, 2700 at level 13 with both coordinates doubled.
ElementId seg(uint32_t index) { return {53u << 24 | index, qnr_make(8800, 5400, 14)}; }

}  // namespace

TEST(ExitDecoders, RoundTripBothVersions) {
  // The fixed seed makes the records the same on each run. The cases draw from one generator in
  // turn, so adding or moving a case changes the records of those after it.
  std::mt19937 rng(1286);
  const struct {
    uint32_t version;
    bool directions;
  } cases[] = {{4, false}, {4, true}, {5, false}};
  for (const auto& c : cases) {
    // The records, the option19 value (2 with directions, 1 without) and the writer's flag must
    // agree on directions, or the decoder would read another layout than the one written.
    const auto records = sample_exit_records(rng, 40, c.version, c.directions);
    std::unique_ptr<ExitDecoder> d;
    if (c.version == 4)
      d = std::make_unique<ExitDecoder4>(context(49999, c.directions ? 2 : 1));
    else
      d = std::make_unique<ExitDecoder5>(context(50000));
    const Bytes bytes = c.version == 4 ? exit_package4(records, c.directions) : exit_package5(records);
    ASSERT_EQ(decode(*d, bytes), kOk) << c.version << c.directions;
    ASSERT_EQ(d->record_count(), records.size());
    for (uint32_t i = 0; i < records.size(); ++i)
      expect_record(*d->record(i), records[i], std::to_string(c.version) + " " + std::to_string(i));
    // The index just past the last record answers null.
    EXPECT_EQ(d->record(d->record_count()), nullptr);
  }
}

// A record fits when its first id equals route[from]. From 1 is seg(3): records 1 and 2 both start
// with it and the earlier one wins, though record 2 also names the seg(5) that follows. From 2 is
// seg(5), which occurs just as a second id, so nothing fits. From 3 still finds record 0 although
// from + 1 is past the route, and from 4 is itself past the route.
TEST(ExitDecoders, Version5MatchesTheFirstRecordOfTheFromElement) {
  const std::vector<ExitRecordSpec> records = {
      {0, {seg(1), seg(2)}, "1", "", {}},
      {1, {seg(3), seg(4)}, "2", "", {}},
      {0, {seg(3), seg(5)}, "3", "", {}},
  };
  ExitDecoder5 d(context(65535));
  ASSERT_EQ(decode(d, exit_package5(records)), kOk);
  std::vector<ElementId> route = {seg(9), seg(3), seg(5), seg(1)};
  route[1].index_word |= kDirectionBit;  // the router's direction bit does not count
  const struct {
    uint32_t from;
    int expected;
  } cases[] = {{1, 1}, {3, 0}, {0, -1}, {2, -1}, {4, -1}};
  for (const auto& c : cases) {
    const GExitInfo* e = d.find(route.data(), static_cast<uint32_t>(route.size()), c.from, c.from + 1);
    // This compares addresses: find must hand out the decoder's own record, not an equal one.
    EXPECT_EQ(e, c.expected < 0 ? nullptr : d.record(c.expected)) << c.from;
  }
}

// The first id must occur exactly once up to route[from], and the second exactly once after that,
// before the first element equal to route[to]. In {4, 6, 11, 6} with to = 2 the search stops at
// 11, so the later 6 does not count as a repeat and record 2 fits.
TEST(ExitDecoders, Version4MatchesAlongTheRoute) {
  // Records by their ids; the package also lists seg(50), which no record uses.
  const std::vector<ExitRecordSpec> records = {
      {0, {seg(2), seg(3)}, "A", "", {}},          // 0
      {0, {seg(1)}, "B", "", {}},                  // 1
      {0, {seg(4), seg(6)}, "C", "", {}},          // 2
      {0, {seg(7), seg(8), seg(9)}, "D", "", {}},  // 3: matched on its first two ids
  };
  // A match also needs an id of this list between from and to. With from 1 and to 2, {1, 11, 12}
  // finds nothing since 11 and 12 are not listed, while {1, 11, 50} finds record 1 because 50 is.
  const std::vector<ElementId> package_ids = {seg(1), seg(2), seg(3), seg(4), seg(6), seg(7), seg(8), seg(9), seg(50)};
  ExitDecoder4 d(context(40001));
  ASSERT_EQ(decode(d, exit_package4(records, false, package_ids)), kOk);
  const struct {
    const char* name;
    std::vector<uint32_t> route;
    // Both are positions in the route, not segment numbers: 1 and 2 in {1, 2, 3, 5} stand for
    // seg(2) and seg(3).
    uint32_t from;
    uint32_t to;
    int expected;
  } cases[] = {
      {"first and second id around the exit", {1, 2, 3, 5}, 1, 2, 0},
      {"a record with one id", {1, 2, 3}, 0, 1, 1},
      {"the first record that fits wins", {1, 2, 3}, 1, 2, 0},
      {"first id twice up to from", {2, 5, 2, 3}, 2, 3, -1},
      {"second id twice before the to element", {4, 6, 6, 11}, 0, 3, -1},
      {"second id after the first element equal to route[to]", {4, 11, 6, 11}, 0, 3, -1},
      {"second id up to the first element equal to route[to]", {4, 6, 11, 6}, 0, 2, 2},
      {"no package id between from and to", {2, 3, 11, 12}, 2, 3, -1},
      {"a package id only before from", {1, 11, 12}, 1, 2, -1},
      {"the same with one between from and to", {1, 11, 50}, 1, 2, 1},
      {"three ids, the third not on the route", {7, 8, 12}, 0, 1, 3},
      {"from past the route", {1, 2}, 2, 3, -1},
  };
  for (const auto& c : cases) {
    std::vector<ElementId> route;
    for (uint32_t i : c.route) route.push_back(seg(i));
    const GExitInfo* e = d.find(route.data(), static_cast<uint32_t>(route.size()), c.from, c.to);
    EXPECT_EQ(e, c.expected < 0 ? nullptr : d.record(c.expected)) << c.name;
  }
}

TEST(ExitDecoders, IndexesPastTheirListsAreCorrupt) {
  // One record: an id index, a first-text index into B, an entry index into A.
  auto package = [](uint32_t id_index, uint32_t b_index, uint32_t a_index) {
    BitWriter w;
    w.write_count8(1);
    write_segment_ids(w, {seg(1)});
    write_name_block(w, {"Dresden"});
    write_name_block(w, {"7"});
    w.write_gamma(1);
    w.write_gamma(1);
    // Indexes are stored with an offset, 1 for the id and 2 for the texts. Each list has one item,
    // so index 0 is the sole valid one: a b_index of 1 is written as 3 and must be refused.
    w.write_gamma(id_index + 1);
    w.write_gamma(1);
    w.write_gamma(b_index + 2);
    w.write_gamma(a_index + 2);
    return w.bytes();
  };
  const struct {
    const char* name;
    Bytes bytes;
    Status result;
  } cases[] = {
      {"all in range", package(0, 0, 0), kOk},
      {"id index past the ids", package(1, 0, 0), kCorruptRecord},
      {"first text past B", package(0, 1, 0), kCorruptRecord},
      {"entry past A", package(0, 0, 1), kCorruptRecord},
  };
  for (const auto& c : cases) {
    ExitDecoder4 d(context(40001));
    EXPECT_EQ(decode(d, c.bytes), c.result) << c.name;
    // A failed decode must leave no records behind, not even a partly read one.
    EXPECT_EQ(d.record_count(), c.result == kOk ? 1u : 0u) << c.name;
  }

  // Version 5: name block D holds one text for two records.
  BitWriter w;
  w.write_gamma(2);
  write_segment_ids(w, {seg(1), seg(2)});
  write_segment_ids(w, {seg(3), seg(4)});
  write_name_block(w, {"1", "2"});
  write_name_block(w, {"x"});
  w.write_bits(0, 2);
  w.write_gamma(1);
  w.write_gamma(1);
  write_name_block(w, {});
  write_name_block(w, {});
  ExitDecoder5 d(context(50000));
  EXPECT_EQ(decode(d, w.bytes()), kCorruptRecord);
  EXPECT_EQ(d.record_count(), 0u);
}

// Entries of type 2 and 3 count as directions here, while those of type 0 and 1 are passed over.
TEST(GExitInfo, NextDirectionAndCopy) {
  GExitInfo e;
  e.kind = 1;
  e.first_text = u"23";
  ASSERT_EQ(e.add_id(seg(4)), kOk);
  const struct {
    const char16_t* text;
    uint8_t type;
  } entries[] = {{u"Messe", 0}, {u"Nord", 2}, {u"Ost", 1}, {u"Hafen", 3}, {u"Mitte", 0}};
  for (const auto& x : entries) ASSERT_EQ(e.add_entry(x.text, x.type), kOk);

  // The caller keeps this cursor between calls. A hit leaves it one past the entry found: Nord is
  // entry 1 and gives 2, Hafen is entry 3 and gives 4.
  uint32_t index = 0;
  const GString* d = e.next_direction(index);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->equals(u"Nord"));
  EXPECT_EQ(index, 2u);
  d = e.next_direction(index);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->equals(u"Hafen"));
  EXPECT_EQ(index, 4u);
  EXPECT_EQ(e.next_direction(index), nullptr);
  // After a search without a hit the cursor stands at 6, one more than the five entries.
  EXPECT_EQ(index, 6u);

  // The copy belongs to the caller, hence the unique_ptr. Its owned flag is set while that of the
  // source stays clear, so the flag is the one member that must not be carried over as it is.
  std::unique_ptr<GExitInfo> c(e.copy());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->owned);
  EXPECT_FALSE(e.owned);
  EXPECT_EQ(c->kind, 1);
  EXPECT_TRUE(c->first_text.equals(u"23"));
  ASSERT_EQ(c->ids.size(), 1u);
  EXPECT_EQ(c->ids[0], seg(4));
  ASSERT_EQ(c->entries.size(), 5u);
  EXPECT_TRUE(c->entries[3].text.equals(u"Hafen"));
  EXPECT_EQ(c->entries[3].type, 3);
}

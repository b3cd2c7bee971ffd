/*
 * Builds street-index packages from a plain description, decodes them with StreetIndexPackage and
 * compares what the reader hands out with the description. Nearly all tests start from the sample
 * spec, change a field or two, turn it into bytes and run it through the decode helper. Reading is
 * by cursor: a name is fetched first, then the segments of its run, while alternatives are looked
 * up by segment id and then walked. The later tests feed damaged, shortened or oversized input and
 * expect the corrupt status.
 */
#include "search/streets/StreetIndexPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/GuardedBytes.h"
#include "fixtures/StreetIndexWriter.h"
#include "support/WideText.h"

namespace {

using zcore::ElementId;
using zcore::GBitReader;
using zcore::StreetIndexPackage;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::StreetIndexSpec;
using zgeo_test::u8;

// Segment ids in one QNode, as the segment-id list orders them.
std::vector<ElementId> some_segments() {
  // Ascending by first word. The spec's runs and alternative lists refer to these ids by position,
  // 0 to 3.
  return {{53u << 24 | 1, 0x61234567u}, {53u << 24 | 4, 0x61234567u}, {55u << 24 | 2, 0x61234567u},
          {57u << 24 | 9, 0x61234568u}};
}

// Three names: Bahnhof on segments 0 and 2, Markt on none, Schloss on 1, 2
// and 3; segment 2 is also Alter Weg and Neuer Weg, segment 3 Neuer Weg.
StreetIndexSpec sample_spec() {
  StreetIndexSpec s;
  s.languages = {172, 7};
  s.prefix_length = 5;
  s.names = {"Bahnhof", "Markt", "Schloss"};
  s.segments = some_segments();
  // One run per name, in name order; the empty one has to stay or Schloss would get Markt's place.
  s.runs = {{0, 2}, {}, {1, 2, 3}};
  s.alternatives = {"Alter Weg", "Neuer Weg"};
  // One list per segment, holding positions in the alternatives table: 0 + 0 + 2 + 1 = 3 entries,
  // the total the edge cases count.
  s.segment_alternatives = {{}, {}, {0, 1}, {1}};
  return s;
}

// Everything a reader hands out: per name its text and segments, then per
// segment its alternatives.
struct ReadBack {
  std::vector<std::string> names;
  std::vector<std::vector<ElementId>> runs;
  std::vector<std::vector<std::string>> alternatives;
};

// Rewinds first, so it can be called again on the same package. The run calls refer to the name
// last fetched and next_alternative to the id last looked up, so neither loop can be moved away
// from its lookup.
ReadBack read_back(StreetIndexPackage& p) {
  ReadBack out;
  p.rewind();
  while (const char16_t* name = p.next_name()) {
    out.names.push_back(u8(name));
    std::vector<ElementId> run;
    const uint32_t n = p.run_length();
    while (const ElementId* id = p.next_segment()) run.push_back(*id);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(run.size(), n);
    out.runs.push_back(run);
  }
  for (const ElementId& id : p.segments()) {
    std::vector<std::string> alt;
    const uint32_t n = p.find_alternatives(id);
    while (const char16_t* a = p.next_alternative()) alt.push_back(u8(a));
    EXPECT_EQ(alt.size(), n);
    out.alternatives.push_back(alt);
  }
  return out;
}

// The bytes and the bit reader die on return, yet the tests go on reading p, so a decoded package
// must not point into its input.
zcore::Status decode(StreetIndexPackage& p, const zgeo_fixtures::Bytes& bytes) {
  const GuardedBytes guarded(bytes);
  GBitReader r(guarded.data(), guarded.size());
  return p.decode(r);
}

TEST(StreetIndexPackage, RoundTripGivesNamesRunsAndAlternatives) {
  const StreetIndexSpec spec = sample_spec();
  StreetIndexPackage p(5, zcore::kEncodingUtf8);
  ASSERT_EQ(decode(p, zgeo_fixtures::street_index_bytes(spec)), 0u);
  EXPECT_EQ(p.prefix_length(), 5u);
  EXPECT_EQ(p.char_map(), StreetIndexPackage::kAnyCharMap);
  ASSERT_EQ(p.languages().size(), 2u);
  EXPECT_EQ(p.languages()[1], 7u);
  const ReadBack got = read_back(p);
  EXPECT_EQ(got.names, spec.names);
  const std::vector<ElementId> ids = some_segments();
  // The positions {0, 2} come back as ids[0] and ids[2], and Markt still yields an entry, an empty
  // one.
  EXPECT_EQ(got.runs, (std::vector<std::vector<ElementId>>{{ids[0], ids[2]}, {}, {ids[1], ids[2], ids[3]}}));
  EXPECT_EQ(got.alternatives,
            (std::vector<std::vector<std::string>>{{}, {}, {"Alter Weg", "Neuer Weg"}, {"Neuer Weg"}}));
  // A second walk after rewind gives the same.
  EXPECT_EQ(read_back(p).runs, got.runs);
}

// A change to the sample spec and what the decoded package must then report.
struct EdgeCase {
  // Becomes the test's name suffix, so it must be unique and made of letters, digits and
  // underscores.
  const char* what;
  // Given to the reader's constructor, apart from the layout the spec is written with; the layout
  // 4 case has to set both.
  uint32_t reader_layout;
  // A plain function pointer, so the lambdas in the table cannot capture.
  void (*change)(StreetIndexSpec&);
  std::vector<uint32_t> languages;
  uint32_t char_map;
  bool alternatives;
};

class StreetIndexEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(StreetIndexEdges, Decodes) {
  const EdgeCase& c = GetParam();
  StreetIndexSpec spec = sample_spec();
  c.change(spec);
  StreetIndexPackage p(c.reader_layout, zcore::kEncodingUtf8);
  ASSERT_EQ(decode(p, zgeo_fixtures::street_index_bytes(spec)), 0u);
  EXPECT_EQ(std::vector<uint32_t>(p.languages().begin(), p.languages().end()), c.languages);
  EXPECT_EQ(p.char_map(), c.char_map);
  EXPECT_EQ(p.has_alternative_data(), c.alternatives);
  const ReadBack got = read_back(p);
  EXPECT_EQ(got.names, spec.names);  // everything after the languages read in step
  // Fatal, because the next line indexes the third run.
  ASSERT_EQ(got.runs.size(), 3u);
  EXPECT_EQ(got.runs[2].size(), 3u);
  size_t alternatives = 0;
  for (const auto& a : got.alternatives) alternatives += a.size();
  EXPECT_EQ(alternatives, c.alternatives ? 3u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreetIndexEdges,
    ::testing::Values(
        EdgeCase{"languages", 5, [](StreetIndexSpec&) {}, {172, 7}, 172, true},
        EdgeCase{"no_languages", 5, [](StreetIndexSpec& s) { s.languages.clear(); }, {172, 42}, 42, true},
        // Layout 4 reads no language fields: the written stream has none.
        EdgeCase{"layout_4", 4, [](StreetIndexSpec& s) { s.record_layout = 4; }, {172, 42}, 42, true},
        EdgeCase{"marker_3", 5, [](StreetIndexSpec& s) { s.marker = 3; }, {172, 7}, 172, false},
        EdgeCase{"marker_1", 5, [](StreetIndexSpec& s) { s.marker = 1; }, {172, 7}, 172, false},
        EdgeCase{"no_alternative_table", 5,
                 [](StreetIndexSpec& s) {
                   // Both are cleared together: segment lists left behind would point into an
                   // empty table, which is corrupt input and not a package without alternatives.
                   s.alternatives.clear();
                   s.segment_alternatives.clear();
                 },
                 {172, 7}, 172, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(StreetIndexPackage, ARunOfZeroYieldsNoSegmentAndTheNextRunStartsThere) {
  StreetIndexSpec spec = sample_spec();
  // The sole reference belongs to the third name. If an empty run used up a reference, segment 3
  // would turn up under Bahnhof.
  spec.runs = {{}, {}, {3}};
  StreetIndexPackage p(5, zcore::kEncodingUtf8);
  ASSERT_EQ(decode(p, zgeo_fixtures::street_index_bytes(spec)), 0u);
  // No rewind is needed after decode; the cursor already stands before the first name.
  ASSERT_NE(p.next_name(), nullptr);
  EXPECT_EQ(p.run_length(), 0u);
  EXPECT_EQ(p.next_segment(), nullptr);
  ASSERT_NE(p.next_name(), nullptr);
  EXPECT_EQ(p.next_segment(), nullptr);
  ASSERT_NE(p.next_name(), nullptr);
  const ElementId* id = p.next_segment();
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(*id, some_segments()[3]);
  EXPECT_EQ(p.next_segment(), nullptr);
  EXPECT_EQ(p.next_name(), nullptr);
}

TEST(StreetIndexPackage, AnEmptyNameBlockIsAPackageWithoutNames) {
  StreetIndexSpec spec;
  StreetIndexPackage p(5, zcore::kEncodingUtf8);
  ASSERT_EQ(decode(p, zgeo_fixtures::street_index_bytes(spec)), 0u);
  EXPECT_EQ(p.next_name(), nullptr);
  EXPECT_EQ(p.find_alternatives(some_segments()[0]), 0u);
}

TEST(StreetIndexPackage, AnUnknownSegmentHasNoAlternatives) {
  StreetIndexPackage p(5, zcore::kEncodingUtf8);
  ASSERT_EQ(decode(p, zgeo_fixtures::street_index_bytes(sample_spec())), 0u);
  // Both words occur in the sample, the first in segment 0 and the second in segment 3, but not
  // together, so a match on one word is not enough.
  EXPECT_EQ(p.find_alternatives({53u << 24 | 1, 0x61234568u}), 0u);
  EXPECT_EQ(p.next_alternative(), nullptr);
}

struct Corruption {
  const char* what;
  void (*change)(StreetIndexSpec&);
};

class StreetIndexCorrupt : public ::testing::TestWithParam<Corruption> {};

TEST_P(StreetIndexCorrupt, AnswersOneAndResets) {
  StreetIndexSpec spec = sample_spec();
  GetParam().change(spec);
  StreetIndexPackage p(5, zcore::kEncodingUtf8);
  EXPECT_EQ(decode(p, zgeo_fixtures::street_index_bytes(spec)), StreetIndexPackage::kCorrupt);
  EXPECT_EQ(p.next_name(), nullptr);
  EXPECT_EQ(p.segments().size(), 0u);
  // Segment 2 has two alternatives in the sample, so 0 here shows that the lookup was emptied too.
  EXPECT_EQ(p.find_alternatives(some_segments()[2]), 0u);
}

// The bad positions are the first ones out of range: 4 with four segments, 2 with two
// alternatives.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreetIndexCorrupt,
    ::testing::Values(Corruption{"reference_past_segments", [](StreetIndexSpec& s) { s.runs[0] = {0, 4}; }},
                      Corruption{"alternative_past_table",
                                 [](StreetIndexSpec& s) { s.segment_alternatives[3] = {2}; }},
                      Corruption{"references_without_segments",
                                 [](StreetIndexSpec& s) {
                                   s.segments.clear();
                                   // Cleared as well, so that the runs are what is left pointing
                                   // at missing segments.
                                   s.segment_alternatives.clear();
                                 }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(StreetIndexPackage, EveryCutOfAValidPackageIsRefused) {
  const zgeo_fixtures::Bytes bytes = zgeo_fixtures::street_index_bytes(sample_spec());
  // Stops one byte short of the whole package, so even losing the last byte must be noticed.
  for (size_t n = 0; n < bytes.size(); ++n) {
    StreetIndexPackage p(5, zcore::kEncodingUtf8);
    // A copy of exactly n bytes, so the reader's end is the cut itself and not the end of the full
    // package.
    const zgeo_fixtures::Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(decode(p, cut), StreetIndexPackage::kCorrupt) << n << " of " << bytes.size() << " bytes";
    EXPECT_EQ(p.next_name(), nullptr);
  }
}

TEST(StreetIndexPackage, ACountAboveTheBitsLeftIsRefusedBeforeReserving) {
  zgeo_fixtures::BitWriter w;
  // The count is far larger than the few bits that follow could hold, so it can be refused by
  // comparing it with what is left.
  w.write_gamma(1u << 30);  // a billion languages
  w.write_gamma(1);
  w.write_bits(0, 16);
  StreetIndexPackage p(5, zcore::kEncodingUtf8);
  EXPECT_EQ(decode(p, w.bytes()), StreetIndexPackage::kCorrupt);
}

}  // namespace

// The street-information decoder against its writer, mode by mode: names,
// first and last flags, texts, house numbers and area references, and the
// cursor walks over streets.
#include "mapdata/names/GStreetInfoDecoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/SampleIds.h"
#include "fixtures/SamplePackages.h"
#include "fixtures/StreetInfoWriter.h"

using namespace zcore;
using namespace zgeo_fixtures;

namespace {

// Coordinates double with each level: 4400 = 4 x 1100 and 2700 = 4 x 675, so this node lies inside
// the level-11 node that context uses for the other packages.
const uint32_t kNode13 = qnr_make(4400, 2700, 13);

// The default version is above the 50000 from which a tenth class is counted. An option15 of 255
// gives package 35 the same mode as 3 does. Texts are decoded as UTF-8 throughout.
PackageContext context(uint32_t package, uint32_t version = 65535, uint8_t option15 = 255) {
  PackageContext c;
  c.qnr = package == 63 ? kNode13 : qnr_make(1100, 675, 11);
  c.package = package;
  c.format_version = version;
  c.option15 = option15;
  c.encoding = kEncodingUtf8;
  return c;
}

// The decoder keeps reading the package after decode, so the test keeps it.
struct Decoded {
  // The bit reader is only needed during decode and ends with the constructor, while the bytes
  // stay in guarded. guarded is declared first, so it is built before the decoder and destroyed
  // after it. Tests have to check status before they ask for segments.
  explicit Decoded(const PackageContext& c, const Bytes& bytes) : guarded(bytes), decoder(c) {
    GBitReader r(guarded.data(), guarded.size());
    status = decoder.decode(r);
  }
  GuardedBytes guarded;
  GStreetInfoDecoder decoder;
  Status status;
};

// An unset text becomes "-", which keeps it apart from an empty one.
std::string narrow(const GString& s) { return s.data() ? s.to_narrow() : "-"; }

// Expected route name: at most ten texts joined by slashes, then cut to 255 bytes. The cut counts
// bytes and not characters, and the slashes count too.
std::string joined_texts(const StreetInfoSpec& spec, const StreetSegmentSpec& s) {
  std::string out;
  for (size_t k = 0; k < s.texts.size() && k < 10; ++k) out += (k ? "/" : "") + spec.texts[s.texts[k]];
  return out.substr(0, 255);
}

// Checks the items that get_info fills on request, so info must have been read with kAll. House
// numbers and areas are compared only if the mode carries numbers; the route name is compared in
// all modes.
void expect_items(const StreetInfoSpec& spec, const StreetSegmentSpec& s, const StreetInfo& info,
                  const std::string& where) {
  EXPECT_EQ(info.segment, s.id) << where;
  EXPECT_EQ(info.has_route, !s.texts.empty()) << where;
  EXPECT_EQ(narrow(info.route_name), s.texts.empty() ? "-" : joined_texts(spec, s)) << where;
  if (!(spec.mode & GStreetInfoDecoder::kModeNumbers)) return;
  EXPECT_EQ(info.scheme, s.numbers.scheme) << where;
  for (uint32_t side = 0; side < 2; ++side) {
    EXPECT_EQ(info.house_first[side], s.numbers.first[side]) << where << " side " << side;
    EXPECT_EQ(info.house_second[side], s.numbers.second[side]) << where << " side " << side;
    // Side 0 is left and side 1 is right; each side has its own row of three indexes, one per area
    // section.
    const auto& row = spec.areas.rows[side == 0 ? s.left_row : s.right_row];
    for (uint32_t k = 0; k < 3; ++k) {
      const auto& section = spec.areas.sections[k];
      // An index at or beyond the end of its section means no area, which the decoder reports as a
      // default ElementId.
      const ElementId expected = row[k] < section.size() ? section[row[k]] : ElementId{};
      EXPECT_EQ(info.areas[side][k], expected) << where << " side " << side << " area " << k;
    }
  }
}

constexpr uint32_t kAll = kWantTexts | kWantHouseNumbers | kWantAreas;

}  // namespace

TEST(GStreetInfoDecoder, ModeByPackage) {
  // Only package 35 is tried with several options here: 2 gives mode 4, while 3 and 255 give 13.
  // Package 53 ends up with mode 0.
  const struct {
    uint32_t package;
    uint8_t option15;
    uint32_t mode;
  } cases[] = {{5, 255, 4}, {15, 0, 4}, {35, 2, 4}, {35, 3, 13}, {35, 255, 13}, {63, 0, 3}, {53, 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GStreetInfoDecoder::mode_of(context(c.package, 65535, c.option15)), c.mode) << c.package;
}

TEST(GStreetInfoDecoder, ImplicitSegmentsWithNamesNumbersAndAreas) {
  // A fixed seed gives the same packages in each run, so a failing round can be repeated.
  std::mt19937 rng(1288);
  for (int round = 0; round < 4; ++round) {
    const StreetInfoSpec spec = sample_street_info(rng, 3, kNode13);
    Decoded d(context(63), street_info_package(spec));
    ASSERT_EQ(d.status, kOk) << round;
    ASSERT_EQ(d.decoder.segment_count(), spec.segments.size());
    for (uint32_t i = 0; i < spec.segments.size(); ++i) {
      const StreetSegmentSpec& s = spec.segments[i];
      const std::string where = std::to_string(round) + " segment " + std::to_string(i);
      // The ids of implicit segments are not listed but follow from the position, so the lookup
      // has to lead back to the position in the spec.
      EXPECT_EQ(d.decoder.index_of(s.id), static_cast<int32_t>(i)) << where;
      StreetInfo info;
      ASSERT_EQ(d.decoder.get_info(i, info, kAll), kOk) << where;
      EXPECT_EQ(narrow(info.name), s.name == kNoStreetName ? "-" : spec.names[s.name]) << where;
      // First and last of the segments with the same name, in segment order.
      bool earlier = false;
      bool later = false;
      // Works out the flags by brute force over all segments. With names 0, 1, 0 the first segment
      // is first only, the second is both and the third is last only. An unnamed segment matches
      // nothing and so counts as both.
      for (uint32_t j = 0; j < spec.segments.size(); ++j) {
        if (j == i || s.name == kNoStreetName || spec.segments[j].name != s.name) continue;
        (j < i ? earlier : later) = true;
      }
      EXPECT_EQ(info.first, !earlier) << where;
      EXPECT_EQ(info.last, !later) << where;
      expect_items(spec, s, info, where);

      // Without the optional items only the name and flags are there.
      StreetInfo bare;
      ASSERT_EQ(d.decoder.get_info(i, bare, 0), kOk);
      // The second half lets unnamed segments pass, where there is no text to compare.
      EXPECT_TRUE(bare.name.equals(info.name.data()) || !info.name.data());
      EXPECT_FALSE(bare.has_route);
      EXPECT_EQ(bare.scheme, 0);
      EXPECT_EQ(bare.areas[0][0], ElementId{});
    }
    StreetInfo info;
    // An index equal to the count is answered with 1 and not reported as damage.
    EXPECT_EQ(d.decoder.get_info(d.decoder.segment_count(), info, kAll), 1u);
  }
}

TEST(GStreetInfoDecoder, ImplicitIndexesBySlotAndClass) {
  StreetInfoSpec spec;
  spec.mode = 3;
  spec.qnr = kNode13;
  spec.names = {"A"};
  spec.areas.rows = {};
  // Nine classes per slot, in step with version 49999 below. If the two disagreed, the class
  // counts would be read with the wrong number of entries.
  spec.ten_classes = false;
  // Slot 0 class 0 two segments, slot 3 class 8 one.
  for (const auto& id : {implicit_segment_id(kNode13, 0, 0, 0), implicit_segment_id(kNode13, 0, 0, 1),
                         implicit_segment_id(kNode13, 3, 8, 0)}) {
    StreetSegmentSpec s;
    s.id = id;
    s.name = 0;
    spec.segments.push_back(s);
  }
  Decoded d(context(63, 49999), street_info_package(spec));
  ASSERT_EQ(d.status, kOk);
  uint32_t x = 0;
  uint32_t y = 0;
  // The slots are the child nodes one level down: slot 0 is (2x, 2y) and slot 3 is (2x + 1, 2y +
  // 1).
  qnr_split(kNode13, x, y);
  const uint32_t q00 = qnr_make(2 * x, 2 * y, 14);
  const uint32_t q11 = qnr_make(2 * x + 1, 2 * y + 1, 14);
  // The top byte of the index word is 53 plus the class, so class 8 is 61. Indexes run through
  // slots and classes in order: two segments in slot 0 class 0 put the one in slot 3 at index 2.
  // The direction bit does not count. (2x + 2, 2y) belongs to a neighbouring node and is not
  // found.
  const struct {
    ElementId id;
    int32_t index;
  } cases[] = {
      {{53u << 24 | 0, q00}, 0},
      {{53u << 24 | 1 | kDirectionBit, q00}, 1},
      {{61u << 24 | 0, q11}, 2},
      {{53u << 24 | 2, q00}, -1},          // past the class's count
      {{62u << 24 | 0, q11}, -1},          // class 9 is not counted below 50000
      {{53u << 24 | 0, qnr_make(2 * x + 2, 2 * y, 14)}, -1},
      {{20u << 24 | 0, q00}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(d.decoder.index_of(c.id), c.index) << c.id.index_word << " " << c.id.qnr;
  // The way back from index to id, with the direction bit clear.
  EXPECT_EQ(d.decoder.segment_id(2), (ElementId{61u << 24, q11}));
}

TEST(GStreetInfoDecoder, ListedStreetsWithGroups) {
  std::mt19937 rng(1289);
  for (uint32_t mode : {4u, 13u}) {
    const StreetInfoSpec spec = sample_street_info(rng, mode, kNode13);
    // Package 35 gets mode 13 from the default option and package 15 gets mode 4, matching the
    // mode the spec was written with.
    Decoded d(context(mode == 13 ? 35 : 15), street_info_package(spec));
    ASSERT_EQ(d.status, kOk) << mode;
    ASSERT_EQ(d.decoder.segment_count(), spec.segments.size());
    uint32_t i = 0;
    // i runs on across the groups, since segments are stored street by street: with sizes 3, 1 and
    // 4 the third street starts at index 4. A street of one segment is both first and last. Mode
    // 13 has one name per street, mode 4 has none.
    for (uint32_t g = 0; g < spec.street_sizes.size(); ++g) {
      for (uint32_t j = 0; j < spec.street_sizes[g]; ++j, ++i) {
        const std::string where = std::to_string(mode) + " segment " + std::to_string(i);
        StreetInfo info;
        ASSERT_EQ(d.decoder.get_info(i, info, kAll), kOk) << where;
        EXPECT_EQ(info.first, j == 0) << where;
        EXPECT_EQ(info.last, j + 1 == spec.street_sizes[g]) << where;
        EXPECT_EQ(narrow(info.name), mode == 13 ? spec.names[g] : "-") << where;
        expect_items(spec, spec.segments[i], info, where);
      }
    }
  }
}

TEST(GStreetInfoDecoder, CursorWalksStreets) {
  std::mt19937 rng(1290);
  // Listed: find, find_street on a group's first segment, next by index.
  {
    StreetInfoSpec spec = sample_street_info(rng, 4, kNode13);
    // The sizes add up to the 8 segments kept below, which gives the streets 0 to 2, 3 and 4 to 7.
    spec.street_sizes = {3, 1, 4};
    spec.segments.resize(8);
    std::vector<ElementId> ids;
    for (uint32_t i = 0; i < 8; ++i) ids.push_back({(54 + i % 3) << 24 | (100 + i), qnr_make(900 + i, 7, 14)});
    for (uint32_t i = 0; i < 8; ++i) spec.segments[i].id = ids[i];
    Decoded d(context(5), street_info_package(spec));
    ASSERT_EQ(d.status, kOk);
    StreetInfo info;
    GStreetInfoDecoder::Cursor cursor;
    ElementId asked = ids[6];
    asked.index_word |= 1u << 22;  // graph level bits do not count
    ASSERT_EQ(d.decoder.find(asked, info, 0, cursor), kOk);
    EXPECT_EQ(info.segment, ids[6]);
    EXPECT_EQ(cursor.current, 6);
    // Index 6 lies in the street 4 to 7, so the cursor goes back to 4 and the walk below continues
    // from there.
    ASSERT_EQ(d.decoder.find_street(asked, info, 0, cursor), kOk);
    EXPECT_EQ(info.segment, ids[4]);
    EXPECT_TRUE(info.first);
    std::vector<ElementId> walked;
    while (d.decoder.next(info, 0, cursor) == kOk) walked.push_back(info.segment);
    EXPECT_EQ(walked, (std::vector<ElementId>{ids[5], ids[6], ids[7]}));
    // The call to next that ended the loop failed, yet info still describes the last segment read.
    EXPECT_TRUE(info.last);
    cursor = {};  // a new cursor starts before the first segment
    ASSERT_EQ(d.decoder.next(info, 0, cursor), kOk);
    EXPECT_EQ(info.segment, ids[0]);
    // An id that is not listed gives 1, the same status as an index past the end.
    EXPECT_EQ(d.decoder.find({53u << 24 | 99, 77}, info, 0, cursor), 1u);
  }
  // Implicit: the walk follows the name order; a street is its run.
  {
    StreetInfoSpec spec;
    spec.mode = 3;
    spec.qnr = kNode13;
    // The names are deliberately not in alphabetical order, so a walk sorted by text would give a
    // different sequence from one by name index.
    spec.names = {"B-Weg", "A-Weg", "C-Weg"};
    const uint32_t names[] = {0, 1, 0, kNoStreetName, 1, 0, 2};
    for (uint32_t j = 0; j < 7; ++j) {
      StreetSegmentSpec s;
      s.id = implicit_segment_id(kNode13, 1, 4, j);
      s.name = names[j];
      spec.segments.push_back(s);
    }
    Decoded d(context(63), street_info_package(spec));
    ASSERT_EQ(d.status, kOk);
    StreetInfo info;
    GStreetInfoDecoder::Cursor cursor;
    std::vector<uint32_t> order;
    while (d.decoder.next(info, 0, cursor) == kOk) order.push_back(info.segment.index());
    // Name 0 has segments 0, 2 and 5, name 1 has 1 and 4, name 2 has 6. The unnamed segment 3
    // comes at the end.
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 2, 5, 1, 4, 6, 3}));  // by name index, then by index

    ASSERT_EQ(d.decoder.find_street(implicit_segment_id(kNode13, 1, 4, 5), info, 0, cursor), kOk);
    EXPECT_EQ(info.segment.index(), 0u);
    EXPECT_TRUE(info.first);
    EXPECT_FALSE(info.last);
    std::vector<uint32_t> street = {info.segment.index()};
    while (!info.last && d.decoder.next(info, 0, cursor) == kOk) street.push_back(info.segment.index());
    EXPECT_EQ(street, (std::vector<uint32_t>{0, 2, 5}));
    ASSERT_EQ(d.decoder.find_street(implicit_segment_id(kNode13, 1, 4, 3), info, 0, cursor), kOk);
    EXPECT_EQ(info.segment.index(), 3u);  // no name: a street of its own
    EXPECT_TRUE(info.first && info.last);
  }
}

TEST(GStreetInfoDecoder, HouseNumberForms) {
  // Scheme 1, explicit left side (first 10, second 5): the second doubles.
  auto explicit_10_5 = [](BitWriter& w) {
    w.write_bit(true);   // numbers
    w.write_bit(false);  // scheme 1
    w.write_bit(true);   // left
    w.write_bit(false);  // no right
    w.write_bit(true);   // explicit
    // These Rice widths, 4 for the first number and 2 for the second, have to equal the
    // number_widths set in the loop below. With other widths the decoder would split the bits
    // differently.
    w.write_rice(10, 4);
    w.write_bit(false);
    w.write_rice(5, 2);
  };
  // A row gives either raw bits or a spec for the writer, and the expected values follow. Scheme 1
  // doubles the second number on reading: a coded 5 comes out as 10, so only even values can be
  // written, and -6 has to be stored as -3. A missing side reads as first -1 and second 0.
  const struct {
    const char* name;
    std::function<void(BitWriter&)> raw;
    HouseNumberSpec numbers;
    uint8_t scheme;
    int32_t first[2];
    int32_t second[2];
  } cases[] = {
      {"scheme 1, explicit 10/5", explicit_10_5, {}, 1, {10, -1}, {10, 0}},
      {"compact, right below left",
       [](BitWriter& w) {
         w.write_bits(0b1111, 4);  // numbers, scheme 2, left, right
         w.write_bit(false);       // compact
         w.write_bit(true);        // s1: right first = left first - 1
         w.write_bit(false);       // s2: right second = left second - d
         w.write_rice(21, 4);
         w.write_bit(false);
         // The right side is given relative to the left: its first number is 21 - 1 = 20 and its
         // second is 6 - 3 = 3. Only the left pair is Rice coded.
         w.write_rice(6, 2);
         w.write_bits(3, 3);
       },
       {}, 2, {21, 20}, {6, 3}},
      {"no numbers", [](BitWriter& w) { w.write_bit(false); }, {}, 0, {-1, -1}, {0, 0}},
      {"negative extent, scheme 1 doubles both", nullptr, {1, {7, 8}, {-6, -4}, false}, 1, {7, 8}, {-6, -4}},
      {"explicit on request", nullptr, {2, {7, 8}, {3, 4}, true}, 2, {7, 8}, {3, 4}},
      {"right side only", nullptr, {2, {-1, 40}, {0, 9}, false}, 2, {-1, 40}, {0, 9}},
  };
  for (const auto& c : cases) {
    StreetInfoSpec spec;
    spec.mode = 3;
    spec.qnr = kNode13;
    spec.number_widths[0] = 4;
    spec.number_widths[1] = 2;
    StreetSegmentSpec s;
    s.id = implicit_segment_id(kNode13, 0, 2, 0);
    // An empty function leaves the coding to the writer, which then works from numbers.
    s.raw_numbers = c.raw;
    s.numbers = c.numbers;
    spec.segments.push_back(s);
    Decoded d(context(63), street_info_package(spec));
    ASSERT_EQ(d.status, kOk) << c.name;
    StreetInfo info;
    ASSERT_EQ(d.decoder.get_info(0, info, kWantHouseNumbers), kOk) << c.name;
    EXPECT_EQ(info.scheme, c.scheme) << c.name;
    for (uint32_t side = 0; side < 2; ++side) {
      EXPECT_EQ(info.house_first[side], c.first[side]) << c.name << " " << side;
      EXPECT_EQ(info.house_second[side], c.second[side]) << c.name << " " << side;
    }
  }
}

// Widths -1 let the writer pick the Rice widths that code the package's
// numbers shortest; the decoder reads the same numbers either way.
TEST(GStreetInfoDecoder, HouseNumbersReadTheSameWithTheShortestWidths) {
  // The forms depend on the pairs: 1000 and 1001 differ by one and can be coded compactly, while 3
  // and 8 cannot and need both sides in full.
  const HouseNumberSpec numbers[] = {
      {2, {1000, 1001}, {400, 402}, false},  // compact
      {1, {50000, -1}, {-600, 0}, false},    // left only
      {2, {3, 8}, {9, 2}, false},            // explicit
  };
  size_t sizes[2] = {0, 0};
  for (int32_t width : {4, -1}) {
    StreetInfoSpec spec;
    spec.mode = 3;
    spec.qnr = kNode13;
    spec.number_widths[0] = spec.number_widths[1] = width;
    for (uint32_t j = 0; j < std::size(numbers); ++j) {
      StreetSegmentSpec s;
      s.id = implicit_segment_id(kNode13, 0, 2, j);
      s.numbers = numbers[j];
      spec.segments.push_back(s);
    }
    const Bytes package = street_info_package(spec);
    // Slot 0 takes the size with fixed width 4, slot 1 the size with widths picked by the writer.
    sizes[width < 0] = package.size();
    Decoded d(context(63), package);
    ASSERT_EQ(d.status, kOk) << width;
    for (uint32_t j = 0; j < std::size(numbers); ++j) {
      StreetInfo info;
      ASSERT_EQ(d.decoder.get_info(j, info, kWantHouseNumbers), kOk);
      EXPECT_EQ(info.scheme, numbers[j].scheme);
      for (uint32_t side = 0; side < 2; ++side) {
        EXPECT_EQ(info.house_first[side], numbers[j].first[side]) << width << " " << j << " " << side;
        EXPECT_EQ(info.house_second[side], numbers[j].second[side]) << width << " " << j << " " << side;
      }
    }
  }
  // Strictly smaller, because width 4 is a poor fit for these numbers: 50000 alone has a Rice
  // quotient of 50000 / 16 = 3125, written in unary.
  EXPECT_LT(sizes[1], sizes[0]);
}

TEST(GStreetInfoDecoder, RouteNamesJoinAtMostTenTextsInto255Bytes) {
  StreetInfoSpec spec;
  spec.mode = 4;
  // Texts 0 to 11 are E40 to E51, 12 is the long one and 13 the one with a two-byte character.
  for (int i = 0; i < 12; ++i) spec.texts.push_back("E" + std::to_string(40 + i));
  spec.texts.push_back(std::string(200, 'x'));
  spec.texts.push_back("Stra\xC3\x9F" "e");
  spec.street_sizes = {1, 1, 1};
  StreetSegmentSpec a;
  a.id = {54u << 24 | 1, qnr_make(5, 5, 14)};
  // Twelve references, of which the first ten are used: the name ends with E49, and E50 and E51
  // are dropped.
  for (uint32_t t = 0; t < 12; ++t) a.texts.push_back(t);
  StreetSegmentSpec b = a;
  b.id.index_word += 1;
  // Joined this is 200 + 1 + 200 + 1 + 7 = 409 bytes. The cut at 255 falls inside the second run
  // of x, so the kept bytes are all ASCII and the length in characters is 255 as well.
  b.texts = {12, 12, 13};
  StreetSegmentSpec c = a;
  c.id.index_word += 2;
  c.texts = {13};
  spec.segments = {a, b, c};
  Decoded d(context(15), street_info_package(spec));
  ASSERT_EQ(d.status, kOk);
  StreetInfo info;
  ASSERT_EQ(d.decoder.get_info(0, info, kWantTexts), kOk);
  EXPECT_EQ(narrow(info.route_name), "E40/E41/E42/E43/E44/E45/E46/E47/E48/E49");
  ASSERT_EQ(d.decoder.get_info(1, info, kWantTexts), kOk);
  EXPECT_EQ(info.route_name.length(), 255u);
  ASSERT_EQ(d.decoder.get_info(2, info, kWantTexts), kOk);
  EXPECT_TRUE(info.route_name.equals(u"Stra\u00dfe"));
}

TEST(GStreetInfoDecoder, BadTextBlocksFailOnlyWhenTextsAreWanted) {
  // `count` entries declared, `written` of them in the block.
  auto block = [](uint32_t count, uint32_t written, uint32_t entry_length) {
    return [=](BitWriter& w) {
      // The length is in bits and covers the 8-bit count and the entries, each with a length byte
      // in front: four entries of 2 bytes give 8 + 4 x 24 = 104.
      w.write_bits(8 + written * 8 * (entry_length + 1), 20);
      w.write_bits(count, 8);
      for (uint32_t e = 0; e < written; ++e) {
        w.write_bits(entry_length, 8);
        for (uint32_t b = 0; b < entry_length; ++b) w.write_bits('a', 8);
      }
    };
  };
  // Segment references 0 and 3 are the same in all rows. A count of 2 leaves entry 3 out; 4
  // declared with 3 written runs past the length; 17 entries of 256 bytes come to 4352, above
  // 4096.
  const struct {
    const char* name;
    std::function<void(BitWriter&)> raw;
    Status texts;
  } cases[] = {
      {"sound", block(4, 4, 2), kOk},
      {"an index past the entries", block(2, 2, 2), kCorruptRecord},
      {"entries past the block's length", block(4, 3, 2), kCorruptRecord},
      {"entries past 4,096 bytes", block(17, 17, 255), kCorruptRecord},
  };
  for (const auto& c : cases) {
    StreetInfoSpec spec;
    spec.mode = 4;
    spec.texts = {"1", "2", "3", "4"};  // the indexes' width
    spec.raw_text_block = c.raw;
    spec.street_sizes = {1};
    StreetSegmentSpec s;
    s.id = {54u << 24 | 1, qnr_make(5, 5, 14)};
    s.texts = {0, 3};
    spec.segments = {s};
    Decoded d(context(15), street_info_package(spec));
    // decode accepts the package even with a bad text block: the block is only examined once a
    // caller asks for texts, and the other items stay readable.
    ASSERT_EQ(d.status, kOk) << c.name;
    StreetInfo info;
    EXPECT_EQ(d.decoder.get_info(0, info, 0), kOk) << c.name;
    EXPECT_EQ(d.decoder.get_info(0, info, kWantTexts), c.texts) << c.name;
    // A second request has to give the same status, so a failure must not leave behind a half-read
    // block that later passes as good.
    EXPECT_EQ(d.decoder.get_info(0, info, kWantTexts), c.texts) << c.name << " again";
    if (c.texts == kOk) {
      EXPECT_EQ(narrow(info.route_name), "aa/aa");
    }
  }
}

namespace {

// Everything a walk over the decoder reads, one line per segment.
std::vector<std::string> walk(const GStreetInfoDecoder& decoder) {
  std::vector<std::string> lines;
  GStreetInfoDecoder::Cursor cursor;
  StreetInfo info;
  while (decoder.next(info, kAll, cursor) == kOk) {
    std::string line = std::to_string(info.segment.index_word) + ":" + std::to_string(info.segment.qnr) + " " +
                       narrow(info.name) + " " + narrow(info.route_name) + " " + std::to_string(info.first) +
                       std::to_string(info.last) + " " + std::to_string(info.scheme);
    for (uint32_t side = 0; side < 2; ++side) {
      line += " " + std::to_string(info.house_first[side]) + "/" + std::to_string(info.house_second[side]);
      for (uint32_t k = 0; k < 3; ++k) line += "," + std::to_string(info.areas[side][k].index_word);
    }
    // A lookup in between does not move this walk's cursor.
    GStreetInfoDecoder::Cursor other;
    StreetInfo street;
    // A failed lookup is written into the line, so a failure in one thread alone shows up as a
    // difference.
    if (decoder.find_street(info.segment, street, kWantTexts, other) != kOk) line += " lost";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Two readers share one decoder from its first use on, each with its own
// cursor: both see what one reader alone sees.
TEST(GStreetInfoDecoderMT, TwoThreadsReadTheSameDecoder) {
  std::mt19937 rng(1291);
  for (uint32_t package : {63u, 35u}) {
    StreetInfoSpec spec = sample_street_info(rng, package == 63 ? 3 : 13, kNode13);
    // Option 3 gives package 35 mode 13, the mode its spec is written with; package 63 uses mode
    // 3.
    Decoded d(context(package, 65535, 3), street_info_package(spec));
    ASSERT_EQ(d.status, kOk) << package;
    std::vector<std::string> seen[2];
    std::thread readers[2];
    // t is captured by value because the loop changes it, while d and seen are shared by
    // reference. Each thread writes only its own element of seen, so no lock is needed there.
    for (int t = 0; t < 2; ++t) readers[t] = std::thread([&, t] { seen[t] = walk(d.decoder); });
    for (std::thread& r : readers) r.join();
    // The single walk must come after the threads. Done earlier, it would already have used the
    // decoder, and the threads would no longer share its first use.
    const std::vector<std::string> alone = walk(d.decoder);
    // Guards against three walks that stop early at the same point and still agree with each
    // other.
    ASSERT_EQ(alone.size(), spec.segments.size()) << package;
    EXPECT_EQ(seen[0], alone) << package;
    EXPECT_EQ(seen[1], alone) << package;
  }
}

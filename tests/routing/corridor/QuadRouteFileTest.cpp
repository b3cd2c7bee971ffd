// The corridor file: written grids read back quad by quad, bad input as
// one table, and the per-file tables the map-data managers share.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/QuadRouteWriter.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/store/GMapDataHooks.h"
#include "routing/corridor/QuadRouting.h"

namespace {

using zcore::QuadRouteTable;
using zcore::QuadRouting;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::QuadEntrySpec;
using zgeo_fixtures::QuadExitSpec;
using zgeo_fixtures::QuadRecordSpec;
using zgeo_fixtures::QuadRouteWriter;

// One record in six is the no-crossings form, returned early with its sides left empty. Otherwise
// each of the four sides gets 0 to 3 entries, so empty sides turn up too.
QuadRecordSpec random_record(std::mt19937& rng) {
  QuadRecordSpec r;
  if (rng() % 6 == 0) {
    r.no_crossings = true;
    return r;
  }
  for (auto& side : r.sides) {
    const uint32_t n = rng() % 4;
    for (uint32_t k = 0; k < n; ++k) {
      QuadEntrySpec e;
      // Form 0 reaches nothing, form 1 has one plain exit, form 2 forces the list form around a
      // single exit, and form 3 holds 2 to 6 exits.
      const uint32_t form = rng() % 4;
      e.nothing = form == 0;
      e.as_list = form == 2;
      const uint32_t exits = e.nothing ? 0 : form == 3 ? 2 + rng() % 5 : 1;
      for (uint32_t x = 0; x < exits; ++x) {
        QuadExitSpec q;
        q.has_flags = rng() % 3 == 0;
        q.flags = static_cast<uint8_t>(rng() % 16);
        q.code = QuadRouteWriter::exit_code(rng() % 4, rng() % 32);
        // Setting bit 7 must not turn a code into a marker. Code 0x05 may become 0x85, but 0 would
        // become 0x80 (nothing reachable) and 0x20 would become 0xA0 (a flags byte), so both are
        // left alone.
        if (rng() % 8 == 0 && q.code != 0 && (q.code | 0x80) < 0xA0) q.code |= 0x80;  // bit 7 is ignored
        q.cost = static_cast<uint8_t>(rng());
        e.exits.push_back(q);
      }
      side.push_back(e);
    }
  }
  return r;
}

TEST(QuadRouteFileTest, RandomGridsRoundTrip) {
  std::mt19937 rng(27);
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    const uint32_t level = 9 + rng() % 6;  // cells of 32 x 32 down to single quads
    // A cell is 1 << shift quads wide: level 9 gives shift 5 and 32 quads, level 14 gives shift 0
    // and one quad.
    const uint32_t shift = 14 - level;
    const uint32_t x0 = 100 + rng() % 50, y0 = 80 + rng() % 50;
    const uint32_t x1 = x0 + rng() % 3, y1 = y0 + rng() % 3;
    QuadRouteWriter w(level, x0, y0, x1, y1);
    std::vector<std::pair<uint32_t, uint32_t>> quads;
    for (int i = 0; i < 30; ++i) {
      const uint32_t cx = x0 + rng() % (x1 - x0 + 1), cy = y0 + rng() % (y1 - y0 + 1);
      if (rng() % 4 == 0) continue;  // some cells stay empty
      // The same quad can be drawn twice. That does no harm, because the expected bytes below come
      // from w.quads() and not from a list kept here.
      const uint32_t qx = (cx << shift) + rng() % (1u << shift), qy = (cy << shift) + rng() % (1u << shift);
      w.set_quad(qx, qy, random_record(rng));
    }
    const Bytes file = w.write();
    QuadRouteTable table;
    ASSERT_TRUE(table.parse(file.data(), file.size()));
    EXPECT_EQ(table.level, level);
    EXPECT_EQ(table.width, x1 - x0 + 1);
    QuadRouting q(nullptr, &table);
    for (uint32_t cy = y0; cy <= y1; ++cy)
      for (uint32_t cx = x0; cx <= x1; ++cx) {
        bool touched = false;
        // The writer's keys are (row, column), so key.second is compared with cx and key.first
        // with cy.
        for (const auto& [key, spec] : w.quads()) touched = touched || ((key.second >> shift) == cx && (key.first >> shift) == cy);
        for (uint32_t qy = cy << shift; qy < (cy + 1) << shift; ++qy)
          for (uint32_t qx = cx << shift; qx < (cx + 1) << shift; ++qx) {
            uint32_t n = 0;
            const uint8_t* r = q.get_quad_record(qx, qy, &n);
            if (!touched) {
              ASSERT_EQ(r, nullptr);  // an empty cell
              continue;
            }
            ASSERT_NE(r, nullptr);
            auto it = w.quads().find({qy, qx});
            // A quad without a record in a touched cell reads back as the single byte 0xFF,
            // whereas a quad in an untouched cell gives nullptr.
            const Bytes expected = it == w.quads().end() ? Bytes{0xFF} : QuadRouteWriter::record_bytes(it->second);
            EXPECT_EQ(Bytes(r, r + n), expected);
          }
      }
    // Beyond the grid's corners.
    EXPECT_EQ(q.get_quad_record((x1 + 1) << shift, y0 << shift), nullptr);
    // The row just before the grid. y0 is at least 80, so the subtraction can't wrap.
    EXPECT_EQ(q.get_quad_record(x0 << shift, (y0 << shift) - 1), nullptr);
  }
}

// One grid of a single level-14 cell with the record {side 0: one entry}.
QuadRouteWriter one_quad() {
  // The corners span two cells, 500 and 501, and only the first gets a quad. The bad-input cases
  // rely on the second staying empty.
  QuadRouteWriter w(14, 500, 600, 501, 600);
  QuadRecordSpec r;
  r.sides[0].push_back(QuadEntrySpec{.exits = {{.code = QuadRouteWriter::exit_code(2, 0), .cost = 9}}});
  w.set_quad(500, 600, r);
  return w;
}

// c_str() is checked first because building a std::u16string from a null pointer is undefined.
std::u16string text(const zcore::GString& g) { return g.c_str() ? std::u16string(g.c_str()) : std::u16string(); }

// Reads four bytes, lowest first, without a bounds check: the caller must make sure that at + 3
// lies inside b.
uint32_t le32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
void set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Each case applies one change to a good file. Header and cell table damage must fail in parse(),
// while damage inside a cell must pass parse() and show only as a null record.
TEST(QuadRouteFileTest, BadInputGivesNoRecord) {
  const Bytes good = one_quad().write();
  // Cell offsets count from here, behind the header and one 32-bit offset per cell. The offsets
  // sit at bytes 9 and 13, and the grid's second corner at byte 5.
  const size_t data = QuadRouteTable::kHeaderBytes + 8;  // two cells
  const uint32_t cell0 = le32(good, 9);
  struct Case {
    const char* name;
    Bytes bytes;
    bool parses;
  };
  std::vector<Case> cases;
  const auto with = [&](const char* name, auto change, bool parses = true) {
    Bytes b = good;
    change(b);
    cases.push_back({name, b, parses});
  };
  with("good", [](Bytes&) {});
  with("version 1", [](Bytes& b) { b[0] = 1; }, false);
  with("cut header", [](Bytes& b) { b.resize(7); }, false);
  // 13 bytes hold the header and the first cell offset but not the second.
  with("cut cell table", [](Bytes& b) { b.resize(13); }, false);
  with("corners of two levels", [](Bytes& b) { set32(b, 5, zcore::qnr_make(250, 300, 13)); }, false);
  with("corners out of order", [](Bytes& b) { set32(b, 5, zcore::qnr_make(499, 600, 14)); }, false);
  with("cell offset past the data", [&](Bytes& b) { set32(b, 9, static_cast<uint32_t>(b.size())); });
  // Only two bytes remain from this offset on, too few for the two 32-bit sizes that open a cell:
  // unpacked size at 0, packed size at 4.
  with("cell offset at the last bytes", [&](Bytes& b) { set32(b, 9, static_cast<uint32_t>(b.size() - data - 2)); });
  with("packed size past the data", [&](Bytes& b) { set32(b, data + cell0 + 4, 1u << 20); });
  // A level-14 cell holds one quad and so needs a 4-byte offset table; 3 bytes can't hold it.
  with("unpacked size below the offset table", [&](Bytes& b) { set32(b, data + cell0, 3); });
  // The value is so near 2^32 that adding 16 to it in 32 bits would wrap to 0.
  with("huge unpacked size", [&](Bytes& b) { set32(b, data + cell0, 0xFFFFFFF0u); });
  // The packed stream starts behind the two sizes. Flipping its first bytes breaks the zlib
  // header, so inflating fails at once.
  with("corrupt zlib", [&](Bytes& b) {
    for (size_t i = data + cell0 + 8; i < data + cell0 + 14 && i < b.size(); ++i) b[i] ^= 0x5A;
  });
  with("empty cell", [&](Bytes& b) { set32(b, 9, le32(b, 13)); });  // the second cell is empty
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadRouteTable table;
    ASSERT_EQ(table.parse(c.bytes.data(), c.bytes.size()), c.parses);
    // A file that fails to parse is stood for by a null table, which must also answer with no
    // record.
    QuadRouting q(nullptr, c.parses ? &table : nullptr);
    const bool good_case = std::string(c.name) == "good";
    EXPECT_EQ(q.get_quad_record(500, 600) != nullptr, good_case);
    EXPECT_EQ(q.get_quad_record(500, 600) != nullptr, good_case);  // a failed cell is tried again, no crash
  }
}

TEST(QuadRouteFileTest, RecordsRunningPastTheirCellGiveNoRecord) {
  // A record lists four sides, each a count and its entries. 0x80 means nothing reachable, 0xA0
  // plus flags precedes a code, and 0xC0 plus n opens a list of n exits. Thus {1, 0xA8, 0x41, 7,
  // 0, 0, 0} is one entry with flags 8, code 0x41 and cost 7, then three empty sides.
  const auto raw = [](std::initializer_list<uint8_t> record) { return Bytes(record); };
  struct Case {
    const char* name;
    Bytes record;
    bool valid;
  } cases[] = {
      {"no crossings", raw({0xFF}), true},
      {"four empty sides", raw({0, 0, 0, 0}), true},
      {"nothing reachable", raw({1, 0x80, 0, 0, 0}), true},
      {"one exit with flags", raw({1, 0xA8, 0x41, 7, 0, 0, 0}), true},
      {"a list of two", raw({0, 0, 1, 0xC2, 0x01, 3, 0xA1, 0x20, 4, 0}), true},
      {"count past the record", raw({3, 0x80, 0, 0, 0}), false},
      {"sides missing", raw({0, 0}), false},
      {"cost byte missing", raw({0, 0, 0, 1, 0x01}), false},
      {"list past the record", raw({1, 0xC5, 0x01, 2, 0, 0, 0}), false},
      {"code 0x80 after flags", raw({1, 0xA0, 0x80, 1, 0, 0, 0}), false},
      {"flags after flags", raw({1, 0xA0, 0xA1, 1, 0, 0, 0}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuadRouting::record_length(c.record.data(), static_cast<uint32_t>(c.record.size())) ==
                  c.record.size(),
              c.valid);
    // The check above would accept any wrong length for a bad record; this one requires exactly 0.
    EXPECT_EQ(QuadRouting::record_length(c.record.data(), static_cast<uint32_t>(c.record.size())) != 0, c.valid);
  }
  // A quad offset past its cell.
  QuadRouteWriter w(14, 500, 600, 500, 600);
  // The cell is a one-entry offset table plus one record byte, 5 bytes in all, so offset 1000
  // points far outside it. The file still parses, and the lookup has to notice.
  Bytes cell(4, 0);
  set32(cell, 0, 1000);
  cell.push_back(0xFF);
  w.set_raw_cell(500, 600, cell);
  const Bytes file = w.write();
  QuadRouteTable table;
  ASSERT_TRUE(table.parse(file.data(), file.size()));
  QuadRouting q(nullptr, &table);
  EXPECT_EQ(q.get_quad_record(500, 600), nullptr);
}

class CorridorTableTest : public zgeo_test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // The hooks must be in place before a manager's init(), which is when the corridor table of
    // its folder gets loaded.
    QuadRouting::register_hooks();
  }
  void TearDown() override {
    // The hooks are set through a free function and not on a manager, so they would outlast this
    // fixture if they weren't cleared.
    zcore::set_corridor_file_hooks(nullptr, nullptr);
    ManagerTest::TearDown();
  }
  static void write_file(zgeo_test::ManagerFiles& f, const QuadRouteWriter& w) {
    f.write_path(f.dir.path("quadroute.dat"), w.write());
  }
  zcore::Status open(zgeo_test::ManagerFiles& f, zcore::GMapDataManager& m) {
    return m.init(f.dataset("map.cdt", zgeo_test::header_body({{53, 14, 0, 0}}), zgeo_fixtures::QNodeTree()),
                  f.root16().c_str(), 0);
  }
};

// Tables are counted per root: a and b share one, c has its own, and a table is dropped when its
// last manager shuts down.
TEST_F(CorridorTableTest, ManagersShareTheTableOfTheirParentFolder) {
  write_file(files, one_quad());
  zgeo_test::ManagerFiles other;
  QuadRouteWriter elsewhere(14, 900, 900, 900, 900);
  elsewhere.set_quad(900, 900, QuadRecordSpec{.no_crossings = true});
  write_file(other, elsewhere);
  const zcore::GString root(files.root16().c_str()), other_root(other.root16().c_str());
  EXPECT_EQ(text(zcore::corridor_file_path(root)), files.dir.u16("quadroute.dat"));
  {
    zcore::GMapDataManager a, b, c;
    ASSERT_EQ(open(files, a), zcore::kOk);
    EXPECT_EQ(zcore::corridor_table_use_count(root), 1u);
    ASSERT_EQ(b.init(files.dataset("map2.cdt", zgeo_test::header_body({{53, 14, 0, 0}}), zgeo_fixtures::QNodeTree()),
                     files.root16().c_str(), 0),
              zcore::kOk);
    EXPECT_EQ(zcore::corridor_table_use_count(root), 2u);
    ASSERT_EQ(open(other, c), zcore::kOk);
    EXPECT_EQ(zcore::corridor_table_use_count(other_root), 1u);
    EXPECT_NE(zcore::find_corridor_table(root), zcore::find_corridor_table(other_root));
    // Each manager reads its own region.
    QuadRouting qa(&a), qc(&c);
    EXPECT_NE(qa.get_quad_record(500, 600), nullptr);
    EXPECT_EQ(qa.get_quad_record(900, 900), nullptr);
    EXPECT_EQ(qc.get_quad_record(500, 600), nullptr);
    EXPECT_NE(qc.get_quad_record(900, 900), nullptr);
    a.shutdown();
    EXPECT_EQ(zcore::corridor_table_use_count(root), 1u);
    b.shutdown();
    EXPECT_EQ(zcore::find_corridor_table(root), nullptr);
    EXPECT_EQ(zcore::corridor_table_use_count(other_root), 1u);
    c.shutdown();
    EXPECT_EQ(zcore::find_corridor_table(other_root), nullptr);
  }
}

// The corridor file is optional: init() still answers kOk when it is absent or has version 1, and
// just no table is registered.
TEST_F(CorridorTableTest, AMissingOrOtherVersionFileStaysUnloaded) {
  zcore::GMapDataManager m;
  ASSERT_EQ(open(files, m), zcore::kOk);
  const zcore::GString root(files.root16().c_str());
  EXPECT_EQ(zcore::find_corridor_table(root), nullptr);
  m.shutdown();
  QuadRouteWriter w = one_quad();
  w.set_version(1);
  write_file(files, w);
  ASSERT_EQ(open(files, m), zcore::kOk);
  EXPECT_EQ(zcore::find_corridor_table(root), nullptr);
  m.shutdown();
  EXPECT_EQ(text(zcore::corridor_file_path(zcore::GString(u"cache"))), std::u16string(u"quadroute.dat"));
  EXPECT_EQ(text(zcore::corridor_file_path(zcore::GString(u""))), std::u16string(u"quadroute.dat"));
  // The trailing slash is ignored and the last folder cut off. The backslash counts as a separator
  // too, so c goes and /a/b remains. A root without a parent, as above, gives the bare file name.
  EXPECT_EQ(text(zcore::corridor_file_path(zcore::GString(u"/a/b\\c/"))), std::u16string(u"/a/b/quadroute.dat"));
}

}  // namespace

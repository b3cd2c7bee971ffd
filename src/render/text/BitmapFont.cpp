// The built-in bitmap font, built at compile time from the pictures below
// ('#' a set pixel, rows separated by '|'). Accented letters are composed
// from a base letter and an accent: a two-row accent over a capital takes
// the capital's second row out, so the accent fits above it and the letter
// keeps its baseline.
#include "render/text/BitmapFont.h"

#include <array>

namespace zcore {
namespace {

// One hand-drawn glyph. top is the row of the picture's first line, counted from 0 at the top of
// the cell. Letters stand on row 7, so a picture of 7 lines at top 1 ends on the baseline.
struct Art {
  uint16_t code;
  uint8_t top;
  const char* rows;
};

// Codes must be below 256, because put_glyph uses them as record indices. The g at top 3 with 7
// rows covers rows 3 to 9. The ringed letters 0xC5 and 0xE5 are drawn whole from row 0, their ring
// being three rows high where the accents of kAccentArt have at most two.
constexpr Art kArt[] = {
    {'!', 1, "#|#|#|#|#|.|#"},
    {'"', 1, "#.#|#.#"},
    {'#', 1, ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#."},
    {'$', 1, "..#..|.####|#.#..|.###.|..#.#|####.|..#.."},
    {'%', 1, "##...|##..#|...#.|..#..|.#...|#..##|...##"},
    {'&', 1, ".#...|#.#..|#.#..|.#...|#.#.#|#..#.|.##.#"},
    {'\'', 1, "#|#"},
    {'(', 1, ".#|#.|#.|#.|#.|#.|.#"},
    {')', 1, "#.|.#|.#|.#|.#|.#|#."},
    {'*', 2, "..#..|#.#.#|.###.|#.#.#|..#.."},
    {'+', 3, "..#..|..#..|#####|..#..|..#.."},
    {',', 6, ".#|.#|#."},
    {'-', 5, "####"},
    {'.', 7, "#"},
    {'/', 1, "....#|...#.|...#.|..#..|.#...|.#...|#...."},
    {'0', 1, ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."},
    {'1', 1, "..#..|.##..|..#..|..#..|..#..|..#..|.###."},
    {'2', 1, ".###.|#...#|....#|...#.|..#..|.#...|#####"},
    {'3', 1, "#####|...#.|..#..|...#.|....#|#...#|.###."},
    {'4', 1, "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."},
    {'5', 1, "#####|#....|####.|....#|....#|#...#|.###."},
    {'6', 1, "..##.|.#...|#....|####.|#...#|#...#|.###."},
    {'7', 1, "#####|....#|...#.|..#..|.#...|.#...|.#..."},
    {'8', 1, ".###.|#...#|#...#|.###.|#...#|#...#|.###."},
    {'9', 1, ".###.|#...#|#...#|.####|....#|...#.|.##.."},
    {':', 4, "#|.|.|#"},
    {';', 4, ".#|..|..|.#|.#|#."},
    {'<', 1, "...#|..#.|.#..|#...|.#..|..#.|...#"},
    {'=', 4, "####|....|####"},
    {'>', 1, "#...|.#..|..#.|...#|..#.|.#..|#..."},
    {'?', 1, ".###.|#...#|....#|...#.|..#..|.....|..#.."},
    {'@', 1, ".###.|#...#|#.###|#.#.#|#.###|#....|.###."},
    {'A', 1, ".###.|#...#|#...#|#####|#...#|#...#|#...#"},
    {'B', 1, "####.|#...#|#...#|####.|#...#|#...#|####."},
    {'C', 1, ".###.|#...#|#....|#....|#....|#...#|.###."},
    {'D', 1, "####.|#...#|#...#|#...#|#...#|#...#|####."},
    {'E', 1, "#####|#....|#....|####.|#....|#....|#####"},
    {'F', 1, "#####|#....|#....|####.|#....|#....|#...."},
    {'G', 1, ".###.|#...#|#....|#.###|#...#|#...#|.####"},
    {'H', 1, "#...#|#...#|#...#|#####|#...#|#...#|#...#"},
    {'I', 1, "###|.#.|.#.|.#.|.#.|.#.|###"},
    {'J', 1, "..###|...#.|...#.|...#.|...#.|#..#.|.##.."},
    {'K', 1, "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#"},
    {'L', 1, "#....|#....|#....|#....|#....|#....|#####"},
    {'M', 1, "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"},
    {'N', 1, "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#"},
    {'O', 1, ".###.|#...#|#...#|#...#|#...#|#...#|.###."},
    {'P', 1, "####.|#...#|#...#|####.|#....|#....|#...."},
    {'Q', 1, ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#"},
    {'R', 1, "####.|#...#|#...#|####.|#.#..|#..#.|#...#"},
    {'S', 1, ".####|#....|#....|.###.|....#|....#|####."},
    {'T', 1, "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', 1, "#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'V', 1, "#...#|#...#|#...#|#...#|#...#|.#.#.|..#.."},
    {'W', 1, "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#."},
    {'X', 1, "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"},
    {'Y', 1, "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', 1, "#####|....#|...#.|..#..|.#...|#....|#####"},
    {'[', 1, "##|#.|#.|#.|#.|#.|##"},
    {'\\', 1, "#....|.#...|.#...|..#..|...#.|...#.|....#"},
    {']', 1, "##|.#|.#|.#|.#|.#|##"},
    {'^', 1, "..#..|.#.#.|#...#"},
    {'_', 8, "#####"},
    {'`', 1, "#.|.#"},
    {'a', 3, ".###.|....#|.####|#...#|.####"},
    {'b', 1, "#....|#....|####.|#...#|#...#|#...#|####."},
    {'c', 3, ".###.|#....|#....|#....|.###."},
    {'d', 1, "....#|....#|.####|#...#|#...#|#...#|.####"},
    {'e', 3, ".###.|#...#|#####|#....|.###."},
    {'f', 1, "..##|.#..|####|.#..|.#..|.#..|.#.."},
    {'g', 3, ".####|#...#|#...#|.####|....#|#...#|.###."},
    {'h', 1, "#....|#....|####.|#...#|#...#|#...#|#...#"},
    {'i', 1, "#|.|#|#|#|#|#"},
    {'j', 1, ".#|..|.#|.#|.#|.#|.#|.#|#."},
    {'k', 1, "#...|#...|#..#|#.#.|##..|#.#.|#..#"},
    {'l', 1, "#.|#.|#.|#.|#.|#.|.#"},
    {'m', 3, "##.#.|#.#.#|#.#.#|#.#.#|#.#.#"},
    {'n', 3, "####.|#...#|#...#|#...#|#...#"},
    {'o', 3, ".###.|#...#|#...#|#...#|.###."},
    {'p', 3, "####.|#...#|#...#|#...#|####.|#....|#...."},
    {'q', 3, ".####|#...#|#...#|#...#|.####|....#|....#"},
    {'r', 3, "#.##|##..|#...|#...|#..."},
    {'s', 3, ".####|#....|.###.|....#|####."},
    {'t', 2, ".#..|####|.#..|.#..|.#..|..##"},
    {'u', 3, "#...#|#...#|#...#|#...#|.####"},
    {'v', 3, "#...#|#...#|#...#|.#.#.|..#.."},
    {'w', 3, "#...#|#...#|#.#.#|#.#.#|.#.#."},
    {'x', 3, "#...#|.#.#.|..#..|.#.#.|#...#"},
    {'y', 3, "#...#|#...#|#...#|#...#|.####|....#|.###."},
    {'z', 3, "#####|...#.|..#..|.#...|#####"},
    {'{', 1, "..#|.#.|.#.|#..|.#.|.#.|..#"},
    {'|', 1, "#|#|#|#|#|#|#|#|#"},
    {'}', 1, "#..|.#.|.#.|..#|.#.|.#.|#.."},
    {'~', 3, ".#...|#.#.#|...#."},
    {0xA1, 3, "#|.|#|#|#|#|#"},
    {0xA2, 2, "..#..|.####|#.#..|#.#..|.####|..#.."},
    {0xA3, 1, "..##.|.#..#|.#...|###..|.#...|.#..#|#####"},
    {0xA4, 3, "#...#|.###.|.#.#.|.###.|#...#"},
    {0xA5, 1, "#...#|.#.#.|..#..|#####|..#..|#####|..#.."},
    {0xA6, 1, "#|#|#|.|#|#|#"},
    {0xA7, 1, ".###.|#....|.###.|#...#|.###.|....#|.###."},
    {0xA8, 1, "#.#"},
    {0xA9, 1, ".###.|#...#|#.#.#|##..#|#.#.#|#...#|.###."},
    {0xAA, 1, "###|#.#|###|...|###"},
    {0xAB, 3, "..#.#|.#.#.|#.#..|.#.#.|..#.#"},
    {0xAC, 4, "#####|....#|....#"},
    {0xAD, 5, "###"},
    {0xAE, 1, ".###.|#...#|###.#|##..#|#.#.#|#...#|.###."},
    {0xAF, 0, "#####"},
    {0xB0, 1, ".#.|#.#|.#."},
    {0xB1, 1, "..#..|..#..|#####|..#..|..#..|.....|#####"},
    {0xB2, 1, "##.|..#|.#.|###"},
    {0xB3, 1, "##.|.##|..#|##."},
    {0xB4, 1, ".#|#."},
    {0xB5, 3, "#...#|#...#|#...#|#..##|###.#|#....|#...."},
    {0xB6, 1, ".####|###.#|###.#|.##.#|..#.#|..#.#|..#.#"},
    {0xB7, 4, "#"},
    {0xB8, 8, ".#|#."},
    {0xB9, 1, ".#.|##.|.#.|###"},
    {0xBA, 1, ".#.|#.#|.#.|...|###"},
    {0xBB, 3, "#.#..|.#.#.|..#.#|.#.#.|#.#.."},
    {0xBC, 1, "#....#.|#...#..|#..#...|..#.#.#|.#..###|#.....#"},
    {0xBD, 1, "#....#.|#...#..|#..#...|..#.##.|.#...#.|#...#..|....###"},
    {0xBE, 1, "##...#.|.#..#..|##.#...|..#.#.#|.#..###|#.....#"},
    {0xBF, 3, "..#..|.....|..#..|.#...|#....|#...#|.###."},
    {0xC5, 0, "..#..|.#.#.|..#..|.###.|#...#|#####|#...#|#...#"},
    {0xC6, 1, ".####|#.#..|#.#..|#####|#.#..|#.#..|#.###"},
    {0xD0, 1, "####.|.#..#|.#..#|###.#|.#..#|.#..#|####."},
    {0xD7, 3, "#...#|.#.#.|..#..|.#.#.|#...#"},
    {0xD8, 1, ".####|#..##|#.#.#|#.#.#|#.#.#|##..#|####."},
    {0xDE, 1, "#....|####.|#...#|#...#|####.|#....|#...."},
    {0xDF, 1, ".##..|#..#.|#..#.|#.#..|#..#.|#...#|#.##."},
    {0xE5, 0, "..#..|.#.#.|..#..|.###.|....#|.####|#...#|.####"},
    {0xE6, 3, "##.#.|..#.#|.####|#.#..|.##.#"},
    {0xF0, 1, ".#.#.|..#..|.#.#.|....#|.####|#...#|.###."},
    {0xF7, 3, "..#..|.....|#####|.....|..#.."},
    {0xF8, 3, ".###.|#..##|#.#.#|##..#|.###."},
    {0xFE, 1, "#....|#....|####.|#...#|#...#|#...#|####.|#....|#...."},
};

// Base letters used only inside composed glyphs.
constexpr Art kDotlessI = {0x131, 3, "#|#|#|#|#"};

// The values index kAccentArt, so both lists must keep the same order.
enum Accent : uint8_t { kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kCedilla };
// The acute and the cedilla share a picture and differ only in where compose puts it: above the
// letter or below it.
constexpr const char* kAccentArt[] = {"#.|.#", ".#|#.", ".#.|#.#", ".#.#|#.#.", "#.#", ".#|#."};

// An accented letter as a recipe. base must name a picture find_art knows, which covers kArt and
// the dotless i but no other composite.
struct Composite {
  uint16_t code;
  uint16_t base;
  Accent accent;
};

// The small i variants use base 0x131, whose picture has no dot, so the accent takes the dot's
// place.
constexpr Composite kComposites[] = {
    {0xC0, 'A', kGrave},      {0xC1, 'A', kAcute},      {0xC2, 'A', kCircumflex}, {0xC3, 'A', kTilde},
    {0xC4, 'A', kDiaeresis},  {0xC7, 'C', kCedilla},    {0xC8, 'E', kGrave},      {0xC9, 'E', kAcute},
    {0xCA, 'E', kCircumflex}, {0xCB, 'E', kDiaeresis},  {0xCC, 'I', kGrave},      {0xCD, 'I', kAcute},
    {0xCE, 'I', kCircumflex}, {0xCF, 'I', kDiaeresis},  {0xD1, 'N', kTilde},      {0xD2, 'O', kGrave},
    {0xD3, 'O', kAcute},      {0xD4, 'O', kCircumflex}, {0xD5, 'O', kTilde},      {0xD6, 'O', kDiaeresis},
    {0xD9, 'U', kGrave},      {0xDA, 'U', kAcute},      {0xDB, 'U', kCircumflex}, {0xDC, 'U', kDiaeresis},
    {0xDD, 'Y', kAcute},      {0xE0, 'a', kGrave},      {0xE1, 'a', kAcute},      {0xE2, 'a', kCircumflex},
    {0xE3, 'a', kTilde},      {0xE4, 'a', kDiaeresis},  {0xE7, 'c', kCedilla},    {0xE8, 'e', kGrave},
    {0xE9, 'e', kAcute},      {0xEA, 'e', kCircumflex}, {0xEB, 'e', kDiaeresis},  {0xEC, 0x131, kGrave},
    {0xED, 0x131, kAcute},    {0xEE, 0x131, kCircumflex}, {0xEF, 0x131, kDiaeresis}, {0xF1, 'n', kTilde},
    {0xF2, 'o', kGrave},      {0xF3, 'o', kAcute},      {0xF4, 'o', kCircumflex}, {0xF5, 'o', kTilde},
    {0xF6, 'o', kDiaeresis},  {0xF9, 'u', kGrave},      {0xFA, 'u', kAcute},      {0xFB, 'u', kCircumflex},
    {0xFC, 'u', kDiaeresis},  {0xFD, 'y', kAcute},      {0xFF, 'y', kDiaeresis},
};

// A capital with a cedilla takes 7 + 2 = 9 of these rows.
constexpr int32_t kMaxRows = 12;

// A picture as numbers, the form in which glyphs are combined before packing. Rows past height may
// hold leftovers and are not to be read.
struct Bits {
  int32_t top = 0, height = 0, width = 0;
  uint32_t rows[kMaxRows] = {};  // bit (width - 1 - col) is column col
};

// Shifts each pixel into the current row and closes the row at every '|' and at the end of the
// string. The first row fixes the width the others must match. "#.#|#.#" gives width 3, height 2
// and two rows of binary 101, that is 5. Since kTable is a compile-time constant, a throw here or
// in the functions below stops the build.
constexpr Bits parse(int32_t top, const char* s) {
  Bits b;
  b.top = top;
  int32_t col = 0;
  for (const char* p = s;; ++p) {
    if (*p == '|' || *p == 0) {
      if (b.height == 0) b.width = col;
      if (col != b.width || b.height >= kMaxRows) throw "ragged glyph picture";
      ++b.height;
      col = 0;
      if (*p == 0) break;
      continue;
    }
    b.rows[b.height] = b.rows[b.height] << 1 | (*p == '#' ? 1u : 0u);
    ++col;
  }
  return b;
}

// The dotless i is looked up apart from kArt because its code 0x131 lies outside the 256 records
// and gets no glyph of its own.
constexpr Bits find_art(uint16_t code) {
  if (code == kDotlessI.code) return parse(kDotlessI.top, kDotlessI.rows);
  for (const Art& a : kArt) {
    if (a.code == code) return parse(a.top, a.rows);
  }
  throw "missing base glyph";
}

// Places `src` into `dst` at row `row`, shifted right by `shift` columns of
// a glyph `width` wide.
constexpr void overlay(Bits& dst, const Bits& src, int32_t row, int32_t width) {
  // The shift counts the blank columns to the right of src. An odd spare column goes there too: a
  // 2-wide accent on a 5-wide letter has 3 spare, so 1 stays blank on the left and 2 on the right.
  const int32_t shift = width - src.width - (width - src.width) / 2;
  for (int32_t r = 0; r < src.height; ++r) dst.rows[row + r] |= src.rows[r] << shift;
}

// Draws letter and accent into one grid, as wide as the wider of the two: a dotless i of width 1
// under a circumflex of width 3 becomes 3 wide with the stem in the middle column. A cedilla goes
// directly below the base and leaves top alone; the other accents go directly above it. For e with
// grave, top is 3 - 2 = 1 and height 5 + 2 = 7.
constexpr Bits compose(const Composite& c) {
  Bits base = find_art(c.base);
  const Bits accent = parse(0, kAccentArt[c.accent]);
  Bits out;
  out.width = base.width > accent.width ? base.width : accent.width;
  if (c.accent == kCedilla) {
    out.top = base.top;
    out.height = base.height + accent.height;
    overlay(out, base, 0, out.width);
    overlay(out, accent, base.height, out.width);
    return out;
  }
  // A capital starts at row 1, so a one-row diaeresis fits above it and a two-row accent does not.
  if (base.top - accent.height < 0) {
    // Take the capital's second row out to make room above it.
    for (int32_t r = 1; r + 1 < base.height; ++r) base.rows[r] = base.rows[r + 1];
    // A with grave goes from 7 rows at top 1 to 6 rows at top 2, so its last row stays 7 and the
    // accent fills rows 0 and 1.
    --base.height;
    ++base.top;
  }
  out.top = base.top - accent.height;
  out.height = base.height + accent.height;
  overlay(out, accent, 0, out.width);
  overlay(out, base, accent.height, out.width);
  return out;
}

// Upper limit for the records and rows together; offsets below it fit the two bytes of a record.
constexpr size_t kTableBytes = 4096;

struct Table {
  std::array<uint8_t, kTableBytes> bytes = {};
  size_t size = 0;
};

// Writes the record of one code and appends its rows at t.size. For A, 5 wide and 7 high at top 1,
// byte 0 is 0x57 and byte 1 is 0x61, the advance being the width plus one blank column. A code
// given twice would keep the later glyph and leave the earlier rows unused.
constexpr void put_glyph(Table& t, uint32_t code, const Bits& b) {
  const int32_t row_bytes = b.width <= 8 ? 1 : 2;
  // Each size is packed into 4 bits, and the advance is one more than the width, so 14 is the
  // widest glyph possible.
  if (b.width > 15 || b.height > 15 || b.top > 15 || b.width + 1 > 15) throw "glyph too large";
  if (t.size + static_cast<size_t>(b.height * row_bytes) > kTableBytes) throw "font table full";
  t.bytes[4 * code] = static_cast<uint8_t>(b.height | b.width << 4);
  t.bytes[4 * code + 1] = static_cast<uint8_t>(b.top | (b.width + 1) << 4);
  // The offset must be stored before the rows are written, because the loop below moves t.size on.
  t.bytes[4 * code + 2] = static_cast<uint8_t>(t.size & 0xFF);
  t.bytes[4 * code + 3] = static_cast<uint8_t>(t.size >> 8);
  for (int32_t r = 0; r < b.height; ++r) {
    // Most significant bit leftmost.
    const uint32_t v = b.rows[r] << (row_bytes * 8 - b.width);
    if (row_bytes == 2) t.bytes[t.size++] = static_cast<uint8_t>(v >> 8);
    t.bytes[t.size++] = static_cast<uint8_t>(v);
  }
}

// The records fill the first 1024 bytes and the rows start after them, so an offset of 0 can mean
// no glyph. The default advances are written first, and put_glyph then overwrites them for each
// code that has a picture. Record 0 stays zero.
constexpr Table build_table() {
  Table t;
  t.size = 256 * 4;
  // Codes without a glyph advance like a narrow blank; spaces by 4.
  for (uint32_t c = 1; c < 256; ++c) t.bytes[4 * c + 1] = 6 << 4;
  t.bytes[4 * 0x20 + 1] = 4 << 4;
  t.bytes[4 * 0xA0 + 1] = 4 << 4;
  for (const Art& a : kArt) put_glyph(t, a.code, parse(a.top, a.rows));
  for (const Composite& c : kComposites) put_glyph(t, c.code, compose(c));
  return t;
}

constexpr Table kTable = build_table();

}  // namespace

const uint8_t* bitmap_font_table() { return kTable.bytes.data(); }
// The bytes in use, not the 4096 reserved.
size_t bitmap_font_size() { return kTable.size; }

// Unpacks what put_glyph packed. The space has width and height 0, advance 4 and null rows, so the
// advance is usable even where there is nothing to draw. rows points into kTable and stays valid
// for the whole run.
BitmapGlyph bitmap_glyph(uint32_t code) {
  if (code < 1 || code > 255) return {0, 0, 0, 10, nullptr};
  const uint8_t* rec = kTable.bytes.data() + 4 * code;
  const uint32_t offset = rec[2] | static_cast<uint32_t>(rec[3]) << 8;
  return {static_cast<uint8_t>(rec[0] >> 4), static_cast<uint8_t>(rec[0] & 15), static_cast<uint8_t>(rec[1] & 15),
          static_cast<uint8_t>(rec[1] >> 4), offset ? kTable.bytes.data() + offset : nullptr};
}

}  // namespace zcore

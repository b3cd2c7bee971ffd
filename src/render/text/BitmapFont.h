#pragma once
// The built-in 1-bit font for the character codes 1 to 255: 256 four-byte
// records (byte 0: height in rows | width in bits << 4; byte 1: top offset
// in rows | advance in pixels << 4; bytes 2-3: little-endian offset of the
// glyph's rows from the start of the table, 0 = no glyph), then the rows
// (one byte per row up to 8 bits wide, else two, most significant bit
// leftmost). The glyphs are this project's own 5 x 7 design for printable
// Latin-1 (BitmapFont.cpp): capitals on rows 1-7, small letters on rows
// 3-7, descenders to row 9.
#include <cstddef>
#include <cstdint>

namespace zcore {

struct BitmapGlyph {
  uint8_t width;
  uint8_t height;
  uint8_t top;
  uint8_t advance;
  const uint8_t* rows;  // null when the code has no glyph
};

const uint8_t* bitmap_font_table();
size_t bitmap_font_size();

// Decoded record of a code 1-255 (any other code: no glyph, advance 10).
BitmapGlyph bitmap_glyph(uint32_t code);

// Whether column `col` of glyph row `r` is set.
inline bool glyph_bit(const BitmapGlyph& g, int32_t r, int32_t col) {
  if (g.width <= 8) return (g.rows[r] >> (7 - col)) & 1;
  const uint32_t bits = static_cast<uint32_t>(g.rows[2 * r]) << 8 | g.rows[2 * r + 1];
  return (bits >> (15 - col)) & 1;
}

}  // namespace zcore

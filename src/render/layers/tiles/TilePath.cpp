/*
 * Works out which sub-tiles of a node meet the view and which download path and cache suffix a
 * tile key gets. A sub-index packs a leading one bit, the row and the column into one number;
 * enumerate_subtiles builds it and tile_path takes it apart again. No state is kept between calls:
 * results go into the caller's strings and lists.
 */
#include "render/layers/tiles/TilePath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/geometry/Qnr.h"
#include "render/layers/tiles/OfflineTilePackage.h"

namespace zcore {
namespace {

bool overlaps(uint32_t a, uint32_t a_len, uint32_t b, uint32_t b_len) {
  // Each difference is the distance between the starts modulo 2^32. With a = 0xFFFFFFF0, a_len =
  // 0x20 and b = 8, b - a is 0x18, below 0x20, so the ranges meet across the wrap. Ranges that
  // merely touch do not.
  return static_cast<uint32_t>(b - a) < a_len || static_cast<uint32_t>(a - b) < b_len;
}

constexpr uint32_t kFadeStart = 9984;
constexpr uint32_t kFadeEnd = 0x40000;

}  // namespace

uint32_t enumerate_subtiles(const TileRect& view, const TileRect& node, uint32_t depth, std::vector<uint32_t>& out) {
  if (depth > 8) return 2;
  const uint32_t n = 1u << depth;
  const uint32_t w = node.width >> depth, h = node.height >> depth;
  for (uint32_t row = 0; row < n; ++row) {
    const uint32_t y = node.y + row * h;
    if (!overlaps(view.y, view.height, y, h)) continue;
    for (uint32_t column = 0; column < n; ++column) {
      const uint32_t x = node.x + column * w;
      // At depth 2, row 1 and column 3 give 16 | 4 | 3 = 23.
      if (overlaps(view.x, view.width, x, w)) out.push_back(1u << (2 * depth) | row << depth | column);
    }
  }
  return 0;
}

uint32_t tile_host_number(uint32_t qnr) { return (qnr_to_level(qnr, 6) >> 1) & 0x7FFFF7FFu; }

std::string format_host_pattern(const std::string& base, uint32_t value) {
  std::string out;
  bool done = false;
  for (size_t i = 0; i < base.size(); ++i) {
    if (base[i] != '%') {
      out += base[i];
      continue;
    }
    if (i + 1 < base.size() && base[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    const bool zero = j < base.size() && base[j] == '0';
    if (zero) ++j;
    uint32_t width = 0;
    while (j < base.size() && base[j] >= '0' && base[j] <= '9' && width < 16) width = width * 10 + (base[j++] - '0');
    if (done || j >= base.size() || (base[j] != 'x' && base[j] != 'X' && base[j] != 'd') || width > 16) {
      out += '%';
      continue;
    }
    char spec[8] = {'%', 0};
    char buf[40];
    // The width is at most 16 here, so the longest specification, such as "%016x", fits spec, and
    // the formatted number fits buf.
    std::snprintf(spec, sizeof spec, zero ? "%%0%u%c" : "%%%u%c", width, base[j]);
    std::snprintf(buf, sizeof buf, spec, value);
    out += buf;
    done = true;
    i = j;
  }
  return out;
}

void tile_path(const std::string& base, const std::string& extension, uint32_t qnr, uint32_t sub, std::string& out) {
  uint32_t x = 0, y = 0;
  uint32_t level = qnr_split(qnr, x, y);
  const uint32_t depth = subtile_depth(sub);
  if (depth) {
    const uint32_t mask = (1u << depth) - 1;
    x = (x << depth) + (sub & mask);
    y = (y << depth) + ((sub >> depth) & mask);
    level += depth;
  }
  // The host number comes from the node's own qnr, not the sub-tile's position, so sub-tiles of
  // one node share a host.
  out = base.find('%') != std::string::npos ? format_host_pattern(base, tile_host_number(qnr)) : base;
  char buf[64];
  // A column of 0x12345 is written as 012/345.
  std::snprintf(buf, sizeof buf, "%02u/%03X/%03X/%03X/%03X.", level, x >> 12, x & 0xFFF, y >> 12, y & 0xFFF);
  out += buf;
  out += extension;
}

std::u16string tile_file_suffix(uint32_t sub) {
  char buf[24];
  if (sub == 0) std::snprintf(buf, sizeof buf, "_s.cdt");
  else std::snprintf(buf, sizeof buf, "_%x_s.cdt", sub);
  return std::u16string(buf, buf + std::strlen(buf));
}

uint32_t tile_fade_alpha(uint32_t scale) {
  if (scale <= kFadeStart) return 255;
  if (scale >= kFadeEnd) return 0;
  // The product stays below 2^26, so it fits 32 bits. Halfway, at 136064, the quotient is 127 and
  // the alpha 128.
  return 255 - (scale - kFadeStart) * 255 / (kFadeEnd - kFadeStart);
}

void record_missing_tile(std::vector<TileKey>& missing, TileKey key) {
  // A list of 257 keys shrinks to 129 before the new key is added. Duplicates are not looked for.
  if (missing.size() > 256) missing.erase(missing.begin(), missing.begin() + 128);
  missing.push_back(key);
}

}  // namespace zcore

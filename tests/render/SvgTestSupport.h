#pragma once
// Reading SVG text in tests and looking at what came out: the vertices of a
// stored path and the pixels of a rendered BMP.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "render/PngIO.h"
#include "render/svg/svg_parser.h"
#include "render/svg/svg_path_renderer.h"

namespace zgeo_test {

// A document read into its own renderer.
struct ReadSvg {
  explicit ReadSvg(const std::string& text) {
    zcore::svg_parser parser(path);
    result = parser.parse(text.data(), static_cast<uint32_t>(text.size()));
    title = parser.title();
  }
  zcore::svg_path_renderer path;
  int32_t result = 0;
  std::string title;
};

struct Vertex {
  unsigned cmd;
  double x, y;
  bool operator==(const Vertex& o) const { return cmd == o.cmd && x == o.x && y == o.y; }
};

inline void PrintTo(const Vertex& v, std::ostream* os) { *os << "{" << v.cmd << ", " << v.x << ", " << v.y << "}"; }

inline constexpr unsigned kMove = 1, kLine = 2, kCurve3 = 3, kCurve4 = 4, kClose = 0x4F;

// The entries of path i up to the stop that ends it.
inline std::vector<Vertex> path_vertices(const zcore::svg_path_renderer& r, uint32_t i) {
  std::vector<Vertex> out;
  const agg::path_storage& s = r.storage();
  const uint32_t end = i + 1 < r.path_count() ? r.path_attributes(i + 1).index : s.total_vertices();
  for (uint32_t k = r.path_attributes(i).index; k < end; ++k) {
    double x, y;
    const unsigned cmd = s.vertex(k, &x, &y);
    if (agg::is_stop(cmd)) break;
    out.push_back({cmd, x, y});
  }
  return out;
}

// A rendered BMP, freed with mem_free.
struct Bmp {
  explicit Bmp(uint8_t* p, int32_t w = 0, int32_t h = 0) : data(p), width(w), height(h) {}
  ~Bmp() { zcore::mem_free(&data); }
  Bmp(const Bmp&) = delete;
  Bmp& operator=(const Bmp&) = delete;

  // Bytes B, G, R, A of a pixel as 0xAABBGGRR.
  uint32_t at(int32_t x, int32_t y) const {
    const uint8_t* p = data + 54 + (static_cast<size_t>(y) * width + x) * 4;
    return uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16 | uint32_t{p[3]} << 24;
  }
  int32_t count_not(uint32_t value) const {
    int32_t n = 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) n += at(x, y) != value;
    return n;
  }
  zgeo_render::Image image() const {
    zgeo_render::Image img;
    img.width = width;
    img.height = height;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) img.pixels.push_back(at(x, y));
    return img;
  }

  uint8_t* data;
  int32_t width, height;
};

inline uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) { return r | g << 8 | b << 16 | a << 24; }
inline uint32_t rgba(const agg::rgba8& c) { return rgba(c.r, c.g, c.b, c.a); }

}  // namespace zgeo_test

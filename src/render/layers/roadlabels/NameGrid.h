#pragma once
// The street-info layers' grid that keeps street names apart: one row of
// 128 cells of 32 pixels per 32 pixels of height. Cells outside it (left
// of 0, beyond its columns or rows) count as taken, since pieces reach one
// point beyond the view.
#include <cstdint>
#include <memory>

namespace zcore {

class NameGrid {
 public:
  static constexpr int32_t kColumns = 128;

  // A cleared grid for a view of the height; false when memory runs out
  // (every cell is taken then).
  bool reset(int32_t height);
  void release();

  // Cells by 24.8 point: (x >> 13, y >> 13).
  bool taken(int32_t x, int32_t y) const;
  void mark(int32_t x, int32_t y);
  int32_t rows() const { return m_rows; }

 private:
  std::unique_ptr<uint32_t[]> m_bits;
  int32_t m_rows = 0;
};

}  // namespace zcore

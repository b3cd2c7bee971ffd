/*
 * Stores one bit per cell, kWords words to a row, and answers for cells it does not hold, so
 * callers need no range checks of their own.
 */
#include "render/layers/roadlabels/NameGrid.h"

#include <new>

namespace zcore {
namespace {

constexpr int32_t kWords = NameGrid::kColumns / 32;

}  // namespace

bool NameGrid::reset(int32_t height) {
  const int32_t rows = height > 0 ? (height + 31) / 32 : 0;
  // The extra word keeps the array from being empty at zero rows, and the trailing () clears it.
  m_bits.reset(new (std::nothrow) uint32_t[static_cast<size_t>(rows) * kWords + 1]());
  m_rows = m_bits ? rows : 0;
  return m_bits != nullptr;
}

void NameGrid::release() {
  m_bits.reset();
  m_rows = 0;
}

bool NameGrid::taken(int32_t x, int32_t y) const {
  // Dropping 8 fraction bits and 5 more divides by 32 pixels: x = 10240 is pixel 40, column 1.
  const int32_t col = x >> 13, row = y >> 13;
  if (!m_bits || col < 0 || col >= kColumns || row < 0 || row >= m_rows) return true;
  return (m_bits[row * kWords + col / 32] >> (col % 32) & 1) != 0;
}

void NameGrid::mark(int32_t x, int32_t y) {
  const int32_t col = x >> 13, row = y >> 13;
  if (!m_bits || col < 0 || col >= kColumns || row < 0 || row >= m_rows) return;
  m_bits[row * kWords + col / 32] |= 1u << (col % 32);
}

}  // namespace zcore

// BitBlt of a map-sized 24-bit DIB into a 32-bit host surface, beside a
// memcpy of the same bytes (the floor any copy of the picture pays).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "zwin/Gdi.h"
#include "zwin/Surface.h"

namespace {

// A row takes 1024 * 3 = 3072 bytes, already a multiple of 4, so the DIB has no row padding and
// the picture is exactly 2,359,296 bytes in both benchmarks.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

void BM_BitBlt24To32(benchmark::State& state) {
  BITMAPINFO info{};
  // The negative height makes the DIB top-down, with its first row first in memory.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::memset(bits, 0x5A, size_t{kWidth} * 3 * kHeight);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, dib);
  HDC surface = zwin_surface_create(kWidth, kHeight);
  for (auto _ : state) {
    BitBlt(surface, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  // Counts the 3 source bytes of a pixel, not the 4 of the surface, so the rate compares directly
  // with the memcpy.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 3);
  // The DIB must be selected out of the DC before it can be deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
  zwin_surface_destroy(surface);
}
BENCHMARK(BM_BitBlt24To32)->Unit(benchmark::kMicrosecond);

void BM_MemcpyReference(benchmark::State& state) {
  std::vector<uint8_t> from(size_t{kWidth} * 3 * kHeight, 0x5A), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size()));
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMicrosecond);

}  // namespace

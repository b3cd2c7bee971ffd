#pragma once
// Shared by the window and GDI tests: 24-bit DIBs filled with a pattern of
// known pixels, and the value such a pixel takes on a 32-bit surface.
#include <gtest/gtest.h>

#include "zwin/Gdi.h"

namespace zwin_test {

inline BITMAPINFO dib_info(LONG width, LONG height, WORD bits = 24) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bits;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The pattern's colour at x, y as 0x00RRGGBB.
inline uint32_t pattern(int x, int y) {
  return (static_cast<uint32_t>(x * 7 + 1) & 0xFF) << 16 | (static_cast<uint32_t>(y * 13 + 2) & 0xFF) << 8 |
         (static_cast<uint32_t>(x + y) & 0xFF);
}

// A top-down (or bottom-up) 24-bit DIB holding the pattern.
struct PatternDib {
  PatternDib(int width, int height, bool top_down = true) : w(width), h(height) {
    BITMAPINFO info = dib_info(width, top_down ? -height : height);
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    BITMAP bm{};
    EXPECT_NE(GetObject(bitmap, sizeof bm, &bm), 0);
    auto* bytes = static_cast<uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = bytes + static_cast<size_t>(top_down ? y : height - 1 - y) * static_cast<size_t>(bm.bmWidthBytes);
      for (int x = 0; x < width; ++x) {
        uint32_t c = pattern(x, y);
        row[x * 3] = c & 0xFF;
        row[x * 3 + 1] = (c >> 8) & 0xFF;
        row[x * 3 + 2] = (c >> 16) & 0xFF;
      }
    }
    dc = CreateCompatibleDC(nullptr);
    previous = SelectObject(dc, bitmap);
    EXPECT_NE(previous, nullptr);
  }
  ~PatternDib() {
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  int w, h;
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ previous = nullptr;
};

}  // namespace zwin_test

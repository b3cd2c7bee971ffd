#pragma once
// Device contexts, 24- and 32-bit DIB sections, rectangular clipping and
// BitBlt. A DC is a memory DC (holds one selected bitmap; a new one holds a
// shared 1 x 1 bitmap; CreateCompatibleDC of null, the screen, makes one
// too), a window's DC (GetDC) or a host surface (Surface.h). Sizes are computed in size_t; a
// DIB is 1 to 16384 pixels wide and high.
#include "zwin/Types.h"

#pragma pack(push, 2)
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// What GetObject reports of a bitmap (callers use it through sizeof).
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int32_t kMaxDibSide = 16384;

// Region kinds answered by the clipping calls.
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2 };

ZWIN_API HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                  DWORD offset);
// Fills a BITMAP; 0 unless size is at least sizeof(BITMAP) and the object a bitmap.
ZWIN_API int GetObject(HGDIOBJ object, int size, void* out);
ZWIN_API HDC CreateCompatibleDC(HDC dc);
// Selects a bitmap into a memory DC and answers the one it held; NULL on
// failure (not a memory DC, not a bitmap, or a bitmap selected elsewhere).
ZWIN_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
ZWIN_API BOOL DeleteDC(HDC dc);
// Fails for a bitmap selected into a DC.
ZWIN_API BOOL DeleteObject(HGDIOBJ object);
// SRCCOPY only; clipped to both bitmaps, to the windows of window DCs and to
// the destination's clip; 24- and 32-bit pixels convert either way.
ZWIN_API BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                     DWORD rop);
ZWIN_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
// A null region removes the clip.
ZWIN_API int SelectClipRgn(HDC dc, HRGN region);
ZWIN_API int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

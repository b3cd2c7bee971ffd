#pragma once
// Host surfaces: what a page would show. A surface is a DC over 32-bit
// pixels (bytes blue, green, red, 0: the value 0x00RRGGBB), rows top-down
// without padding, which the host reads back or writes to a PNG file.
#include "zwin/Types.h"

// 1 to 16384 pixels a side (negative counts as 0); NULL otherwise.
ZWIN_API HDC zwin_surface_create(int width, int height);
ZWIN_API BOOL zwin_surface_destroy(HDC surface);
// The pixels, row after row; null for anything but a live surface.
ZWIN_API const uint32_t* zwin_surface_pixels(HDC surface, int* width, int* height);
// The pixel at x, y (0 outside the surface).
ZWIN_API uint32_t zwin_surface_pixel(HDC surface, int x, int y);
// Writes the surface as an 8-bit RGB PNG to a native path.
ZWIN_API BOOL zwin_surface_png(HDC surface, const char* file);

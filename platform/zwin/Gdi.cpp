/*
 * Keeps bitmaps, DCs and rectangular regions in the shared handle table and copies pixels between
 * bitmaps. Raw pointers found through handles are used only while state_lock is held. Except for
 * the stock bitmap, a selected bitmap and its memory DC name each other, and selecting and
 * deleting keep the two in step. A blit resolves each DC to a bitmap, an origin and an allowed
 * rectangle, cuts the copy to what both ends permit, then moves it row by row.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "zwin/Objects.h"

using namespace zwin;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Made once, on first use, and shared by new memory DCs. Its stock flag exempts it from
// selected_in, so many DCs may hold it at a time.
HBITMAP stock_bitmap() {
  static HBITMAP handle = [] {
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = bitmap->height = 1;
    bitmap->bits_per_pixel = 32;
    bitmap->stride = 4;
    bitmap->bits.reset(new (std::nothrow) uint8_t[4]());
    bitmap->stock = true;
    return add_object(std::move(bitmap));
  }();
  return handle;
}

// A blit end: the bitmap, the DC's origin in it and the part of the bitmap
// the DC may touch.
struct View {
  Bitmap* bitmap = nullptr;
  int64_t ox = 0, oy = 0;
  RECT allowed{};
};

// Fills the view for one end of a blit. A window DC draws on its surface's bitmap, shifted by the
// window's origin and limited to its visible part; other DCs start from the whole bitmap at origin
// 0,0. The caller must hold state_lock for as long as it uses view->bitmap.
bool resolve(HDC hdc, bool destination, View* view) {
  Dc* dc = find_dc(hdc);
  if (!dc) return false;
  HBITMAP bitmap = dc->bitmap;
  RECT visible{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  if (dc->type == DcType::Window) {
    HDC surface;
    POINT origin;
    if (!window_view(dc->window, &surface, &origin, &visible)) return false;
    bitmap = find_dc(surface)->bitmap;
    view->ox = origin.x;
    view->oy = origin.y;
  }
  view->bitmap = find_bitmap(bitmap);
  if (!view->bitmap || !view->bitmap->bits) return false;
  RECT area = intersect(visible, RECT{0, 0, view->bitmap->width, view->bitmap->height});
  if (destination && dc->has_clip) {
    // The clip moves from DC to bitmap coordinates. The sum is taken in 64 bits and clamped: a
    // right edge of INT32_MAX with an origin of 10 stays INT32_MAX instead of wrapping negative.
    RECT clip{static_cast<LONG>(std::clamp<int64_t>(dc->clip.left + view->ox, INT32_MIN, INT32_MAX)),
              static_cast<LONG>(std::clamp<int64_t>(dc->clip.top + view->oy, INT32_MIN, INT32_MAX)),
              static_cast<LONG>(std::clamp<int64_t>(dc->clip.right + view->ox, INT32_MIN, INT32_MAX)),
              static_cast<LONG>(std::clamp<int64_t>(dc->clip.bottom + view->oy, INT32_MIN, INT32_MAX))};
    area = intersect(area, clip);
  }
  view->allowed = area;
  return true;
}

void copy_row(const uint8_t* from, uint16_t from_bpp, uint8_t* to, uint16_t to_bpp, size_t pixels) {
  if (from_bpp == to_bpp) {
    std::memmove(to, from, pixels * (to_bpp / 8));
  } else if (from_bpp == 24) {
    // Four-byte loads for all but the last pixel, whose fourth byte may lie
    // beyond the row.
    size_t i = 0;
    for (; i + 1 < pixels; ++i, from += 3, to += 4) {
      uint32_t v;
      std::memcpy(&v, from, 4);
      // The fourth byte loaded is the next pixel's first; on a little-endian machine the mask
      // clears it.
      v &= 0x00FFFFFF;
      std::memcpy(to, &v, 4);
    }
    if (i < pixels) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 0;
    }
  } else {
    for (size_t i = 0; i < pixels; ++i, from += 4, to += 3) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
}

}  // namespace

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared first, so that each failure below leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  Lock lock(state_lock());
  if (hdc && !find_dc(hdc)) return nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB ||
      (h.biBitCount != 24 && h.biBitCount != 32))
    return nullptr;
  int64_t width = std::max<int64_t>(h.biWidth, 0);
  // Widened before the sign is turned: -2147483648 has no positive 32-bit counterpart, but here
  // becomes 2147483648 and fails the size check.
  int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  if (width == 0 || height == 0 || width > kMaxDibSide || height > kMaxDibSide) return nullptr;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = static_cast<int32_t>(width);
  bitmap->height = static_cast<int32_t>(height);
  bitmap->top_down = h.biHeight < 0;
  bitmap->bits_per_pixel = h.biBitCount;
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3) & ~3
  // = 16.
  bitmap->stride = (static_cast<size_t>(width) * (h.biBitCount / 8) + 3) & ~size_t{3};
  bitmap->bits.reset(new (std::nothrow) uint8_t[bitmap->stride * static_cast<size_t>(height)]());
  if (!bitmap->bits) return nullptr;
  // Taken before the bitmap is moved into the table. The pixel array stays put, so the address
  // holds until the bitmap is deleted.
  void* pixels = bitmap->bits.get();
  HBITMAP handle = add_object(std::move(bitmap));
  if (handle && bits) *bits = pixels;
  return handle;
}

int GetObject(HGDIOBJ object, int size, void* out) {
  Lock lock(state_lock());
  Bitmap* bitmap = find_bitmap(object);
  if (!bitmap || !out || size < 0 || static_cast<size_t>(size) < sizeof(BITMAP)) return 0;
  BITMAP info{};
  info.bmWidth = bitmap->width;
  info.bmHeight = bitmap->height;
  info.bmWidthBytes = static_cast<LONG>(bitmap->stride);
  info.bmPlanes = 1;
  info.bmBitsPixel = bitmap->bits_per_pixel;
  info.bmBits = bitmap->bits.get();
  std::memcpy(out, &info, sizeof info);
  return static_cast<int>(sizeof info);
}

HDC CreateCompatibleDC(HDC hdc) {
  Lock lock(state_lock());
  if (hdc && !find_dc(hdc)) return nullptr;
  HBITMAP stock = stock_bitmap();
  if (!stock) return nullptr;
  auto dc = std::make_unique<Dc>();
  dc->type = DcType::Memory;
  dc->bitmap = stock;
  return add_object(std::move(dc));
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  Lock lock(state_lock());
  Dc* dc = find_dc(hdc);
  Bitmap* bitmap = find_bitmap(object);
  if (!dc || dc->type != DcType::Memory || !bitmap) return nullptr;
  if (!bitmap->stock && bitmap->selected_in && bitmap->selected_in != hdc) return nullptr;
  HBITMAP previous = dc->bitmap;
  // Release comes before claim: reselecting the bitmap the DC already holds clears its mark and
  // sets it again. The other way round, it would end up marked free while still selected.
  if (Bitmap* old = find_bitmap(previous); old && !old->stock) old->selected_in = nullptr;
  if (!bitmap->stock) bitmap->selected_in = hdc;
  dc->bitmap = object;
  return previous;
}

BOOL DeleteDC(HDC hdc) {
  Lock lock(state_lock());
  Dc* dc = find_dc(hdc);
  if (!dc || dc->type != DcType::Memory) return FALSE;
  // The bitmap outlives the DC and becomes free for another one.
  if (Bitmap* bitmap = find_bitmap(dc->bitmap); bitmap && !bitmap->stock) bitmap->selected_in = nullptr;
  remove_object(hdc);
  return TRUE;
}

BOOL DeleteObject(HGDIOBJ object) {
  Lock lock(state_lock());
  if (Bitmap* bitmap = find_bitmap(object)) {
    if (bitmap->stock) return TRUE;
    if (bitmap->selected_in && find_dc(bitmap->selected_in)) return FALSE;
    remove_object(object);
    return TRUE;
  }
  // Needs no check for use: SelectClipRgn copies the rectangle, so a DC keeps its clip after the
  // region is gone.
  if (find_region(object)) {
    remove_object(object);
    return TRUE;
  }
  return FALSE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  Lock lock(state_lock());
  View to, from;
  if (!resolve(dest, true, &to) || !resolve(source, false, &from)) return FALSE;
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The destination rectangle in the destination bitmap, then every limit:
  // its allowed part and the allowed part of the source moved over it.
  int64_t left = to.ox + x, top = to.oy + y;
  // Adding the shift to a destination coordinate gives the source one. With both origins 0, x = 10
  // and source_x = 3, shift_x is -7. A source 16 wide then covers destination columns 7 to 22, so
  // a width of 20 is cut to l = 10, r = 23: 13 pixels, from source columns 3 to 15.
  int64_t shift_x = from.ox + source_x - left, shift_y = from.oy + source_y - top;
  int64_t l = std::max({left, int64_t{to.allowed.left}, from.allowed.left - shift_x});
  int64_t t = std::max({top, int64_t{to.allowed.top}, from.allowed.top - shift_y});
  int64_t r = std::min({left + width, int64_t{to.allowed.right}, from.allowed.right - shift_x});
  int64_t b = std::min({top + height, int64_t{to.allowed.bottom}, from.allowed.bottom - shift_y});
  // Nothing left to copy counts as success. Past this point there is at least one row and one
  // pixel, so rows stays empty only when the bitmaps differ.
  if (r <= l || b <= t) return TRUE;
  size_t pixels = static_cast<size_t>(r - l);
  size_t from_bytes = from.bitmap->bits_per_pixel / 8, to_bytes = to.bitmap->bits_per_pixel / 8;
  // A blit within one bitmap copies its source rows aside first.
  std::vector<uint8_t> rows;
  // Otherwise moving pixels down by one row would overwrite each source row before its turn to be
  // read.
  if (from.bitmap == to.bitmap) {
    rows.resize(pixels * from_bytes * static_cast<size_t>(b - t));
    for (int64_t row = t; row < b; ++row)
      std::memcpy(rows.data() + static_cast<size_t>(row - t) * pixels * from_bytes,
                  from.bitmap->row(static_cast<int32_t>(row + shift_y)) + static_cast<size_t>(l + shift_x) * from_bytes,
                  pixels * from_bytes);
  }
  for (int64_t row = t; row < b; ++row) {
    const uint8_t* src =
        rows.empty() ? from.bitmap->row(static_cast<int32_t>(row + shift_y)) + static_cast<size_t>(l + shift_x) * from_bytes
                     : rows.data() + static_cast<size_t>(row - t) * pixels * from_bytes;
    uint8_t* dst = to.bitmap->row(static_cast<int32_t>(row)) + static_cast<size_t>(l) * to_bytes;
    copy_row(src, from.bitmap->bits_per_pixel, dst, to.bitmap->bits_per_pixel, pixels);
  }
  return TRUE;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_unique<Region>();
  // Corners may come in either order: left 10 and right 4 give 4 to 10. IntersectClipRect does not
  // sort, so there the same pair gives an empty clip.
  region->rect = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return add_object(std::move(region));
}

int SelectClipRgn(HDC hdc, HRGN hregion) {
  Lock lock(state_lock());
  Dc* dc = find_dc(hdc);
  if (!dc) return ERROR;
  if (!hregion) {
    dc->has_clip = false;
    return SIMPLEREGION;
  }
  Region* region = find_region(hregion);
  if (!region) return ERROR;
  dc->has_clip = true;
  dc->clip = region->rect;
  return is_empty(dc->clip) ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Lock lock(state_lock());
  Dc* dc = find_dc(hdc);
  if (!dc) return ERROR;
  RECT rect{left, top, right, bottom};
  dc->clip = dc->has_clip ? intersect(dc->clip, rect) : rect;
  dc->has_clip = true;
  return is_empty(dc->clip) ? NULLREGION : SIMPLEREGION;
}

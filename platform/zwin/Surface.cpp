/*
 * Creates, destroys and reads back the pixel buffers a host shows. A surface is two entries in the
 * object table, a Dc of type Surface and the Bitmap it names, which are made and removed together.
 * The readers reach the pixels through surface_bitmap under state_lock, so a handle of another
 * kind yields null, 0 or FALSE. The PNG writer converts one row at a time.
 */
#include "zwin/Surface.h"

#include <png.h>

#include <cstdio>
#include <new>

#include "zwin/Objects.h"

using namespace zwin;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Gives a raw pointer into the object table, so the caller must hold state_lock for as long as it
// uses the result.
Bitmap* surface_bitmap(HDC surface) {
  Dc* dc = find_dc(surface);
  return dc && dc->type == DcType::Surface ? find_bitmap(dc->bitmap) : nullptr;
}

// libpng reports its errors by a long jump back here; nothing with a
// destructor lives in this frame.
bool write_png(png_structp png, png_infop info, const Bitmap& bitmap, uint8_t* row, FILE* out) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < bitmap.height; ++y) {
    const uint8_t* p = bitmap.row(y);
    for (int32_t x = 0; x < bitmap.width; ++x, p += 4) {
      // Swaps blue-green-red-unused into the red-green-blue order PNG wants: pixel 2 is read from
      // bytes 8 to 10 and written to bytes 6 to 8.
      row[static_cast<size_t>(x) * 3] = p[2];
      row[static_cast<size_t>(x) * 3 + 1] = p[1];
      row[static_cast<size_t>(x) * 3 + 2] = p[0];
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

HDC zwin_surface_create(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return nullptr;
  Lock lock(state_lock());
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bits_per_pixel = 32;
  bitmap->stride = static_cast<size_t>(width) * 4;
  // The trailing () zeroes the pixels, so a new surface is black. A 640 by 480 one has a stride of
  // 2560 and takes 1228800 bytes.
  bitmap->bits.reset(new (std::nothrow) uint8_t[bitmap->stride * static_cast<size_t>(height)]());
  if (!bitmap->bits) return nullptr;
  Bitmap* pixels = bitmap.get();
  HBITMAP bitmap_handle = add_object(std::move(bitmap));
  if (!bitmap_handle) return nullptr;
  auto dc = std::make_unique<Dc>();
  dc->type = DcType::Surface;
  dc->bitmap = bitmap_handle;
  HDC handle = add_object(std::move(dc));
  if (!handle) {
    // Without its DC nothing would ever remove the bitmap, so it is taken back out here.
    remove_object(bitmap_handle);
    return nullptr;
  }
  pixels->selected_in = handle;
  return handle;
}

BOOL zwin_surface_destroy(HDC surface) {
  Lock lock(state_lock());
  Dc* dc = find_dc(surface);
  if (!dc || dc->type != DcType::Surface) return FALSE;
  // The bitmap goes first because its handle is read from the DC, which the next call removes.
  remove_object(dc->bitmap);
  remove_object(surface);
  return TRUE;
}

// The pointer is used after the lock is released, so the host must drop it before destroying the
// surface.
const uint32_t* zwin_surface_pixels(HDC surface, int* width, int* height) {
  Lock lock(state_lock());
  Bitmap* bitmap = surface_bitmap(surface);
  if (!bitmap) return nullptr;
  if (width) *width = bitmap->width;
  if (height) *height = bitmap->height;
  return reinterpret_cast<const uint32_t*>(bitmap->bits.get());
}

uint32_t zwin_surface_pixel(HDC surface, int x, int y) {
  Lock lock(state_lock());
  Bitmap* bitmap = surface_bitmap(surface);
  if (!bitmap || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return 0;
  const uint8_t* p = bitmap->row(y) + static_cast<size_t>(x) * 4;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

BOOL zwin_surface_png(HDC surface, const char* file) {
  if (!file) return FALSE;
  Lock lock(state_lock());
  Bitmap* bitmap = surface_bitmap(surface);
  if (!bitmap) return FALSE;
  FILE* out = std::fopen(file, "wb");
  if (!out) return FALSE;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Allocated here and not in write_png, where a long jump would skip its destructor.
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(bitmap->width) * 3]);
  bool ok = png && info && row && write_png(png, info, *bitmap, row.get(), out);
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fclose stands first so that the file is closed even after a failed write; an error while
  // flushing also makes the answer FALSE.
  return std::fclose(out) == 0 && ok ? TRUE : FALSE;
}

/*
 * Draws the toy control and handles its messages. A draw builds a temporary bitmap, blits it at
 * the bounds and then records where it went; mouse handlers store the position and count messages,
 * and a left press goes on to fire the click event. The results stay in members that the getters
 * in the header hand out.
 */
#include "ToyControl.h"

#include <cstring>

#include "frame/ExceptionGuard.h"
#include "zwin/Gdi.h"

using zplugin::guardReporting;
using zplugin::StandardException;

namespace {

// A 24-bit DIB section filled with colour (0x00RRGGBB), marker at its top left.
HBITMAP make_picture(LONG width, LONG height, LONG colour, LONG marker) {
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so row 0 of the loop below is the top row and the
  // marker lands at the top left.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  auto* bytes = static_cast<uint8_t*>(bits);
  // DIB rows are padded to a multiple of 4 bytes: a width of 18 needs 54 bytes and gets a stride
  // of 56.
  size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      LONG value = x == 0 && y == 0 ? marker : colour;
      uint8_t* pixel = bytes + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      // A 24-bit pixel is stored blue, green, red, so 0x0000C000 is written as 00 C0 00.
      pixel[0] = static_cast<uint8_t>(value);
      pixel[1] = static_cast<uint8_t>(value >> 8);
      pixel[2] = static_cast<uint8_t>(value >> 16);
    }
  }
  return bitmap;
}

}  // namespace

// Blits a picture larger than the rectangle at the bounds' left and top:
// the container's clip decides what shows.
HRESULT CToyControl::OnDraw(zatl::DrawInfo& info) {
  return guardReporting("CToyControl::OnDraw", E_FAIL, [&] {
    // Counted before anything can fail, so a draw that throws is counted too, whereas the drawn
    // position changes only after a successful blit.
    ++m_draws;
    const RECT& bounds = *info.prcBounds;
    LONG width = bounds.right - bounds.left + kOverdraw;
    LONG height = bounds.bottom - bounds.top + kOverdraw;
    HBITMAP picture = make_picture(width, height, m_colour, kMarker);
    if (picture == nullptr) throw StandardException("no picture");
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = memory != nullptr ? SelectObject(memory, picture) : nullptr;
    BOOL blitted = previous != nullptr && BitBlt(info.hdcDraw, bounds.left, bounds.top, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before it can be deleted. All cleanup comes before the throw
    // below, so a failed blit still releases both objects.
    if (previous != nullptr) SelectObject(memory, previous);
    if (memory != nullptr) DeleteDC(memory);
    DeleteObject(picture);
    if (!blitted) throw StandardException("no blit");
    m_drawn_left = bounds.left;
    m_drawn_top = bounds.top;
    return S_OK;
  });
}

// The HRESULT of FireViewChange goes out as the result value; the call itself succeeds either way.
HRESULT CToyControl::redraw(LONG* result) {
  *result = FireViewChange();
  return S_OK;
}

// Takes effect at the next OnDraw; no redraw is requested here.
HRESULT CToyControl::put_colour(LONG value) {
  m_colour = value;
  return S_OK;
}

HRESULT CToyControl::get_windowed(zatl::Bool* value) {
  *value = zatl::Bool{m_hWnd != nullptr ? VARIANT_TRUE : VARIANT_FALSE};
  return S_OK;
}

// OnMouse must run first, because the event is computed from the position it stores. With the
// control at left 10, top 15, a press at (30, 40) fires onClick(20, 25).
LRESULT CToyControl::OnLButtonDown(UINT message, WPARAM w, LPARAM l, BOOL& handled) {
  OnMouse(message, w, l, handled);
  Fire_onClick(m_mouse_x - m_rcPos.left, m_mouse_y - m_rcPos.top);
  return 0;
}

LRESULT CToyControl::OnMouse(UINT, WPARAM, LPARAM l, BOOL&) {
  m_mouse_x = LOWORD(static_cast<uintptr_t>(l));
  m_mouse_y = HIWORD(static_cast<uintptr_t>(l));
  ++m_messages;
  return 0;
}

// Seen, then left to the container.
LRESULT CToyControl::OnPassedOn(UINT, WPARAM, LPARAM, BOOL& handled) {
  ++m_messages;
  handled = FALSE;
  return 0;
}

// Unlike OnPassedOn, leaves handled as it came and does not count the message.
LRESULT CToyControl::OnConsumed(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT CToyControl::OnThrow(UINT, WPARAM, LPARAM, BOOL&) { throw StandardException("thrown by a handler"); }

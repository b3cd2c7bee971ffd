/*
 * Joins one window, the surface attached to it and the sites of the embedded controls. The window
 * procedure finds its Page through the window's user data and turns WM_PAINT into a draw of the
 * sites in embedding order. Mouse messages search the same list backwards, so the control drawn
 * last is also the first to be hit.
 */
#include "zcomhost/Page.h"

#include "zwin/zwin.h"

namespace zcomhost {

namespace {

constexpr const char* kPageClass = "zcomhost.page";

// The right and bottom edges are outside, so neighbours that share an edge never both claim a
// point: left 10, right 20 holds x = 19 but not 20.
bool contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

Page::Page(int width, int height) : m_width(width), m_height(height) {
  static const bool registered = [] {
    WNDCLASSA page_class{0, &Page::procedure, nullptr, kPageClass};
    return RegisterClassA(&page_class) != 0;
  }();
  (void)registered;
  m_surface = zwin_surface_create(width, height);
  if (m_surface == nullptr) return;
  m_window = CreateWindowExA(0, kPageClass, "page", WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr, this);
  // A window without its surface is not kept, because ok() looks at m_window alone.
  if (m_window != nullptr && !zwin_window_attach_surface(m_window, m_surface)) {
    DestroyWindow(m_window);
    m_window = nullptr;
  }
}

Page::~Page() {
  // Sites are closed while the window still exists, since their callbacks use it. Release alone
  // would not close a site to which someone else holds a reference.
  for (auto it = m_sites.rbegin(); it != m_sites.rend(); ++it) {
    (*it)->close();
    (*it)->Release();
  }
  if (m_window != nullptr) DestroyWindow(m_window);
  if (m_surface != nullptr) zwin_surface_destroy(m_surface);
}

Site* Page::embed(const char16_t* progid, const RECT& rect, bool windowed, HRESULT* hr) {
  HRESULT result = E_UNEXPECTED;
  Site* site = nullptr;
  if (ok()) {
    site = Site::create(*this, rect, windowed);
    result = site->embed(progid);
    if (FAILED(result)) {
      site->Release();
      site = nullptr;
    } else {
      m_sites.push_back(site);
    }
  }
  if (hr != nullptr) *hr = result;
  return site;
}

bool Page::mouse(UINT message, int x, int y, WPARAM w, LRESULT* result) {
  for (auto it = m_sites.rbegin(); it != m_sites.rend(); ++it) {
    // Only the topmost site at the point is asked; if it declines, those beneath it are not tried.
    if (contains((*it)->rect(), x, y)) return (*it)->mouse(message, w, x, y, result);
  }
  return false;
}

void Page::pump(uint32_t ms) { zwin_pump(ms); }

bool Page::write_png(const char* path) const { return m_surface != nullptr && zwin_surface_png(m_surface, path); }

// Controls without a window of their own are drawn by the page, each
// clipped to its rectangle and to the part being painted.
void Page::paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_window, &paint);
  if (dc == nullptr) return;
  for (Site* site : m_sites) site->draw(dc, paint.rcPaint);
  EndPaint(m_window, &paint);
}

LRESULT Page::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  try {
    if (message == WM_CREATE) {
      // The procedure takes l itself as the Page pointer given to CreateWindowExA. Until it is
      // stored, messages go to DefWindowProcA.
      SetWindowLongPtrA(window, GWLP_USERDATA, l);
      return 0;
    }
    auto* page = reinterpret_cast<Page*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (page != nullptr && message == WM_PAINT) {
      page->paint();
      return 0;
    }
  } catch (...) {
    return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

}  // namespace zcomhost

#pragma once
// One embedded control's place on a page: the container's side of the
// embedding (client site, windowless in-place site, advise sink). It
// creates the control by ProgID, activates it in place at its rectangle
// (windowless unless asked for a window), draws a windowless control into
// the page, hands it mouse messages and records what the control asked of
// it.
#include "zcom/zcom.h"

namespace zcomhost {

class Page;

// What the control asked of its site.
struct SiteRecord {
  int in_place_activations = 0;
  int in_place_deactivations = 0;
  int invalidates = 0;  // InvalidateRect calls
  RECT last_invalidate{};
  int view_changes = 0;  // OnViewChange calls
  int dcs = 0;           // GetDC calls
};

class Site final : public IOleClientSite, public IOleInPlaceSiteWindowless, public IAdviseSink {
 public:
  // A new site with one reference, the caller's.
  static Site* create(Page& page, const RECT& rect, bool windowed) { return new Site(page, rect, windowed); }
  Site(const Site&) = delete;
  Site& operator=(const Site&) = delete;

  // Creates the control, hands it this site and activates it in place.
  HRESULT embed(const char16_t* progid);
  // Deactivates the control and lets it go (also the page's last step).
  void close();

  IUnknown* control() const { return m_object; }
  const RECT& rect() const { return m_rect; }
  const SiteRecord& record() const { return m_record; }
  bool active() const { return m_active; }
  // The control's own window (null while windowless or not active).
  HWND control_window() const;
  // Moves the control (SetObjectRects) and repaints the old and new places.
  HRESULT move(const RECT& rect);
  // Draws a control without a window of its own into dc, clipped to its
  // rectangle and to dirty.
  void draw(HDC dc, const RECT& dirty);
  // A mouse message at page position x, y: through OnWindowMessage when
  // windowless, to the control's window (window-relative) otherwise.
  // False when the control did not handle it.
  bool mouse(UINT message, WPARAM w, int x, int y, LRESULT* result);

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override;
  // IOleClientSite
  HRESULT SaveObject() override { return S_OK; }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  // IOleWindow, IOleInPlaceSite
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT CanInPlaceActivate() override { return S_OK; }
  HRESULT OnInPlaceActivate() override;
  HRESULT OnUIActivate() override { return S_OK; }
  HRESULT GetWindowContext(RECT* position, RECT* clip) override;
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override;
  HRESULT OnPosRectChange(const RECT* position) override;
  // IOleInPlaceSiteWindowless
  HRESULT CanWindowlessActivate() override { return m_windowed ? S_FALSE : S_OK; }
  HRESULT GetCapture() override { return S_FALSE; }
  HRESULT SetCapture(BOOL) override { return S_OK; }
  HRESULT GetFocus() override { return S_FALSE; }
  HRESULT SetFocus(BOOL) override { return S_OK; }
  HRESULT GetDC(const RECT* rect, DWORD flags, HDC* dc) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT InvalidateRect(const RECT* rect, BOOL erase) override;
  HRESULT OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT* result) override;
  // IAdviseSink
  void OnViewChange(DWORD aspect, LONG index) override;
  void OnClose() override {}

 private:
  Site(Page& page, const RECT& rect, bool windowed) : m_page(page), m_rect(rect), m_windowed(windowed) {}
  ~Site() { close(); }

  Page& m_page;
  RECT m_rect;
  bool m_windowed;
  bool m_active = false;
  ULONG m_count = 1;
  IUnknown* m_object = nullptr;
  IOleObject* m_ole_object = nullptr;
  IViewObject* m_view = nullptr;
  IOleInPlaceObjectWindowless* m_in_place = nullptr;
  SiteRecord m_record;
};

}  // namespace zcomhost

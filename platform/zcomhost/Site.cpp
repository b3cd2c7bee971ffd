/*
 * Connects one control to its page. embed() creates the control, collects the interfaces it needs
 * and activates it; from then on calls run both ways, with the page asking for drawing and mouse
 * handling and the control reporting activation, changes and requests for a device context.
 * Whether the control has its own window decides how drawing and mouse messages travel. Site
 * rectangles are in page coordinates, and close() takes the connection apart.
 */
#include "zcomhost/Site.h"

#include <algorithm>

#include "zcomhost/Page.h"
#include "zwin/Gdi.h"

namespace zcomhost {

namespace {

RECT intersection(const RECT& a, const RECT& b) {
  // Rectangles that do not meet would come out inverted, so they are collapsed to zero size: spans
  // 0-10 and 20-30 give left 20, right 10, and right is then raised to 20.
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The result carries a reference that the caller must release; null stands for both a null object
// and an unsupported interface.
template <class Interface>
Interface* query(IUnknown* object) {
  void* result = nullptr;
  if (object == nullptr || FAILED(object->QueryInterface(zcom_iid_of<Interface>::value, &result))) return nullptr;
  return static_cast<Interface*>(result);
}

using zcom::release;

}  // namespace

HRESULT Site::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // IUnknown is inherited along several bases, so it is answered through one fixed base; COM
  // identity needs the same pointer each time.
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteWindowless) {
    *object = static_cast<IOleInPlaceSiteWindowless*>(this);
  } else if (iid == IID_IAdviseSink) {
    *object = static_cast<IAdviseSink*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG Site::Release() {
  ULONG count = --m_count;
  // The destructor runs close(), which raises the count to 2; balanced AddRef and Release pairs
  // made by the control meanwhile cannot bring it to zero and delete the site again.
  if (count == 0) {
    m_count = 1;  // close() hands this site out again
    delete this;
  }
  return count;
}

HRESULT Site::embed(const char16_t* progid) {
  // A site takes one control; a second embed() is refused while the first is held.
  if (m_object != nullptr) return E_UNEXPECTED;
  CLSID clsid = IID_NULL;
  HRESULT hr = CLSIDFromProgID(progid, &clsid);
  if (FAILED(hr)) return hr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&m_object));
  if (FAILED(hr)) return hr;
  m_ole_object = query<IOleObject>(m_object);
  m_view = query<IViewObject>(m_object);
  m_in_place = query<IOleInPlaceObjectWindowless>(m_object);
  // All three interfaces are required, and close() lets go of those that were obtained.
  if (m_ole_object == nullptr || m_view == nullptr || m_in_place == nullptr) {
    close();
    return E_NOINTERFACE;
  }
  // The control gets its site before it is initialised or activated, so it can already call back
  // during those steps. IPersistStreamInit is optional: a control without it goes straight on to
  // the advise connection.
  hr = m_ole_object->SetClientSite(this);
  if (SUCCEEDED(hr)) {
    if (IPersistStreamInit* persist = query<IPersistStreamInit>(m_object)) {
      hr = persist->InitNew();
      persist->Release();
    }
  }
  if (SUCCEEDED(hr)) hr = m_view->SetAdvise(DVASPECT_CONTENT, 0, this);
  if (SUCCEEDED(hr)) hr = m_ole_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, m_page.window(), &m_rect);
  // A failure at any step after creation undoes the earlier ones.
  if (FAILED(hr)) close();
  return hr;
}

void Site::close() {
  // Each step may call back into this site; it stays alive meanwhile.
  AddRef();
  // Close comes first, while the site and advise connections still stand, so that a deactivation
  // it causes is still recorded. The connections are cut next and the interfaces released last.
  // The null checks allow for an embed() that stopped halfway.
  if (m_ole_object != nullptr) m_ole_object->Close(OLECLOSE_NOSAVE);
  if (m_view != nullptr) m_view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
  if (m_ole_object != nullptr) m_ole_object->SetClientSite(nullptr);
  release(m_in_place);
  release(m_view);
  release(m_ole_object);
  release(m_object);
  --m_count;  // not Release: the destructor calls close too
}

HWND Site::control_window() const {
  HWND window = nullptr;
  // A failing GetWindow is how a windowless control answers, so it means null here and not an
  // error.
  if (m_in_place == nullptr || FAILED(m_in_place->GetWindow(&window))) return nullptr;
  return window;
}

// The old rectangle must be invalidated before m_rect is overwritten, or the control's former
// picture would stay on the page. m_rect changes even when there is no control to tell.
HRESULT Site::move(const RECT& rect) {
  ::InvalidateRect(m_page.window(), &m_rect, TRUE);
  m_rect = rect;
  ::InvalidateRect(m_page.window(), &m_rect, TRUE);
  if (m_in_place == nullptr) return E_UNEXPECTED;
  RECT clip = m_page.client();
  return m_in_place->SetObjectRects(&m_rect, &clip);
}

void Site::draw(HDC dc, const RECT& dirty) {
  if (m_view == nullptr || control_window() != nullptr) return;
  RECT area = intersection(m_rect, dirty);
  if (is_empty(area)) return;
  // Clipping is reset on both sides of the draw so that one site's area does not restrict the
  // next. With m_rect 10,10,110,60 and dirty 0,0,50,50 the clip is 10,10,50,50, yet Draw gets the
  // full m_rect, so the picture is cut and not scaled.
  SelectClipRgn(dc, nullptr);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  m_view->Draw(DVASPECT_CONTENT, -1, nullptr, dc, &m_rect, nullptr);
  SelectClipRgn(dc, nullptr);
}

bool Site::mouse(UINT message, WPARAM w, int x, int y, LRESULT* result) {
  LRESULT answer = 0;
  bool handled = false;
  if (HWND window = control_window()) {
    // As the system would deliver it: relative to the control's window.
    LPARAM at = MAKELPARAM(static_cast<WORD>(x - m_rect.left), static_cast<WORD>(y - m_rect.top));
    answer = SendMessageA(window, message, w, at);
    // SendMessageA does not tell whether the message was used, so a windowed control counts as
    // having handled it.
    handled = true;
  } else if (m_in_place != nullptr) {
    // Windowless controls get page coordinates unchanged. S_FALSE is a success code but means not
    // handled, hence the comparison with S_OK.
    handled = m_in_place->OnWindowMessage(message, w, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)),
                                          &answer) == S_OK;
  }
  if (result != nullptr) *result = answer;
  return handled;
}

HRESULT Site::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = m_page.window();
  return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT Site::OnInPlaceActivate() {
  m_active = true;
  ++m_record.in_place_activations;
  return S_OK;
}

HRESULT Site::GetWindowContext(RECT* position, RECT* clip) {
  if (position == nullptr || clip == nullptr) return E_POINTER;
  *position = m_rect;
  *clip = m_page.client();
  return S_OK;
}

HRESULT Site::OnInPlaceDeactivate() {
  m_active = false;
  ++m_record.in_place_deactivations;
  return S_OK;
}

HRESULT Site::OnPosRectChange(const RECT* position) {
  if (position == nullptr) return E_POINTER;
  return move(*position);
}

HRESULT Site::GetDC(const RECT* rect, DWORD, HDC* dc) {
  if (dc == nullptr) return E_POINTER;
  ++m_record.dcs;
  *dc = ::GetDC(m_page.window());
  if (*dc == nullptr) return E_FAIL;
  // The page's device context is limited to the site's rectangle, so a control cannot paint over
  // its neighbours; a null rect means the whole site.
  RECT area = rect != nullptr ? intersection(*rect, m_rect) : m_rect;
  IntersectClipRect(*dc, area.left, area.top, area.right, area.bottom);
  return S_OK;
}

HRESULT Site::ReleaseDC(HDC dc) { return ::ReleaseDC(m_page.window(), dc) ? S_OK : E_INVALIDARG; }

HRESULT Site::InvalidateRect(const RECT* rect, BOOL erase) {
  ++m_record.invalidates;
  RECT area = rect != nullptr ? intersection(*rect, m_rect) : m_rect;
  // The clipped area is recorded even when it is empty. A site at 40,40,90,90 asked for 0,0,50,50
  // records and invalidates 40,40,50,50.
  m_record.last_invalidate = area;
  if (is_empty(area)) return S_OK;
  return ::InvalidateRect(m_page.window(), &area, erase) ? S_OK : E_FAIL;
}

HRESULT Site::OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT* result) {
  if (result != nullptr) *result = 0;
  return S_FALSE;
}

// The picture of a control that is not active in place changed: the page
// draws it again at the next paint.
void Site::OnViewChange(DWORD, LONG) {
  ++m_record.view_changes;
  ::InvalidateRect(m_page.window(), &m_rect, TRUE);
}

}  // namespace zcomhost

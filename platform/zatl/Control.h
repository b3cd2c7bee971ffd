/*
 * Implements the container-facing side of an embedded control and leaves drawing and messages to
 * Owner. SetClientSite stores the site, DoVerb activates through it, and activate_with settles on
 * windowless or windowed mode, recorded in m_windowless_site or m_hWnd; FireViewChange and
 * InPlaceDeactivate go by those fields. Pictures and input arrive either from the container,
 * through Draw and OnWindowMessage, or from the control's window, through window_procedure, and
 * both routes end in the same Owner functions.
 */
#pragma once
// The control framework: what a container asks of an embedded control.
// ControlImpl<Owner> keeps the position rectangle, runs in place windowless
// (when the site allows it) or in a child window of its own (child,
// visible, clip-children, clip-siblings), draws through Owner::OnDraw with
// the draw information, hands window messages to Owner's message map
// (MessageMap.h) and tells the container of a new picture with
// FireViewChange. Owner provides
//   HRESULT OnDraw(zatl::DrawInfo& info);
//   BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&);
//   static const CLSID& class_id();       (as for ProvideClassInfo2Impl)
//   static const IID& default_source();
//   static constexpr DWORD kMiscStatus;   (GetMiscStatus)
// Mouse positions reach the message map in the container's coordinates in
// both activations: a windowed control's window-relative positions are
// moved by the rectangle's left and top first. No C++ exception leaves the
// window procedure, OnWindowMessage or Draw.
#include <cstdio>
#include <string>

#include "zatl/ControlPieces.h"
#include "zatl/MessageMap.h"

namespace zatl {

// The pointers are borrowed for the length of OnDraw. Draw passes the container's bounds through,
// while WM_PAINT gives the client rectangle, so Owner has to place its picture by prcBounds and
// not by m_rcPos.
struct DrawInfo {
  DWORD dwDrawAspect;
  LONG lindex;
  HDC hicTargetDev;
  HDC hdcDraw;
  const RECT* prcBounds;   // where to draw, in hdcDraw's coordinates
  const RECT* prcWBounds;  // null unless drawing into a metafile
};

constexpr DWORD kControlWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

// A range test, relying on the mouse messages being numbered in one run; window_message uses it to
// decide whether to shift l.
inline bool is_mouse_message(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL; }

// A window-relative position (two signed 16-bit halves) moved into the
// container's coordinates.
inline LPARAM to_container(LPARAM l, const RECT& position) {
  // The halves are sign-extended first because a position can lie left of or above the window: a
  // low half of 0xFFFE is -2, and with position.left 10 it becomes 8. Without the int16_t step it
  // would count as 65534.
  auto x = static_cast<int32_t>(static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)))) + position.left;
  auto y = static_cast<int32_t>(static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l)))) + position.top;
  return MAKELPARAM(static_cast<WORD>(static_cast<uint32_t>(x)), static_cast<WORD>(static_cast<uint32_t>(y)));
}

using zcom::release;

// Owner derives from this class and passes itself as the argument, so owner() can cast down
// without a virtual call. The class declares no QueryInterface, AddRef or Release of its own.
template <class Owner>
class ControlImpl : public IViewObjectEx,
                    public IOleInPlaceObjectWindowless,
                    public IOleInPlaceActiveObject,
                    public IOleControl,
                    public IOleObject,
                    public IQuickActivate,
                    public IPersistStorage,
                    public IDataObject,
                    public ISupportErrorInfo,
                    public ISpecifyPropertyPages,
                    public PersistStreamInitImpl<Owner>,
                    public ObjectSafetyImpl<Owner>,
                    public ProvideClassInfo2Impl<Owner> {
 public:
  ControlImpl() = default;
  ControlImpl(const ControlImpl&) = delete;
  ControlImpl& operator=(const ControlImpl&) = delete;
  // Owner's part is already destroyed here, so the window must go without another message reaching
  // it; InPlaceDeactivate cuts that link before destroying the window.
  ~ControlImpl() {
    InPlaceDeactivate();
    release(m_client_site);
    release(m_view_sink);
  }

  // Tells the container that the picture changed: windowed, the control's
  // window is invalidated; windowless, the site invalidates the control's
  // rectangle; not in place, the view's advise sink hears OnViewChange.
  HRESULT FireViewChange() {
    // An active control returns inside this branch, so the advise sink hears only of changes made
    // while the control is not in place.
    if (m_bInPlaceActive) {
      if (m_hWnd != nullptr) return ::InvalidateRect(m_hWnd, nullptr, TRUE) ? S_OK : E_FAIL;
      if (m_windowless_site != nullptr) return m_windowless_site->InvalidateRect(nullptr, TRUE);
      return S_OK;
    }
    if (m_view_sink != nullptr) m_view_sink->OnViewChange(DVASPECT_CONTENT, -1);
    return S_OK;
  }

  // ---- IOleObject ----
  HRESULT SetClientSite(IOleClientSite* site) override {
    // The new site is counted before the old one is released, so setting the same site again can't
    // drop its last reference in between. Null just clears the site.
    if (site != nullptr) site->AddRef();
    release(m_client_site);
    m_client_site = site;
    return S_OK;
  }
  HRESULT GetClientSite(IOleClientSite** site) override {
    if (site == nullptr) return E_POINTER;
    *site = m_client_site;
    if (m_client_site != nullptr) m_client_site->AddRef();
    return S_OK;
  }
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT Close(DWORD) override { return InPlaceDeactivate(); }
  HRESULT DoVerb(LONG verb, const MSG*, IOleClientSite* active_site, LONG, HWND, const RECT*) override {
    switch (verb) {
      case OLEIVERB_PRIMARY:
      case OLEIVERB_SHOW:
      case OLEIVERB_UIACTIVATE:
      case OLEIVERB_INPLACEACTIVATE:
        // The stored site wins over the one passed with the verb, which serves only when
        // SetClientSite gave none. The four verbs act alike, as no separate UI-active state is
        // kept.
        return in_place_activate(m_client_site != nullptr ? m_client_site : active_site);
      case OLEIVERB_HIDE:
        return InPlaceDeactivate();
      default:
        return OLEOBJ_E_INVALIDVERB;
    }
  }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID* clsid) override { return GetClassID(clsid); }
  HRESULT SetExtent(DWORD aspect, const SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (size == nullptr) return E_POINTER;
    this->set_extent(static_cast<uint32_t>(size->cx), static_cast<uint32_t>(size->cy));
    return S_OK;
  }
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (size == nullptr) return E_POINTER;
    *size = SIZEL{static_cast<LONG>(this->_cx()), static_cast<LONG>(this->_cy())};
    return S_OK;
  }
  // Data advise connections are not kept; the view's sink is SetAdvise's.
  HRESULT Advise(IAdviseSink*, DWORD* connection) override {
    if (connection != nullptr) *connection = 0;
    return E_NOTIMPL;
  }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override {
    if (status == nullptr) return E_POINTER;
    *status = Owner::kMiscStatus;
    return S_OK;
  }

  // ---- IOleWindow, IOleInPlaceObject(Windowless) ----
  HRESULT GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = m_hWnd;
    // A windowless or inactive control answers E_FAIL, with the handle set to null.
    return m_hWnd != nullptr ? S_OK : E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT InPlaceDeactivate() override {
    if (!m_bInPlaceActive) return S_OK;
    // Cleared before any call leaves the object, so a nested InPlaceDeactivate, for example from
    // the site's callback, returns at the check above.
    m_bInPlaceActive = false;
    m_bWndLess = false;
    if (m_hWnd != nullptr) {
      HWND window = m_hWnd;
      m_hWnd = nullptr;
      // The procedure no longer reaches the object, which may be going away.
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      DestroyWindow(window);
    }
    release(m_windowless_site);
    // Moved to a local and the member cleared first, so during OnInPlaceDeactivate the object no
    // longer refers to the site; the local keeps it alive until Release.
    IOleInPlaceSite* site = m_in_place_site;
    m_in_place_site = nullptr;
    if (site != nullptr) {
      site->OnInPlaceDeactivate();
      site->Release();
    }
    return S_OK;
  }
  HRESULT UIDeactivate() override { return S_OK; }
  HRESULT SetObjectRects(const RECT* position, const RECT*) override {
    if (position == nullptr) return E_POINTER;
    // Kept in both modes: Draw falls back on it and window_message shifts mouse positions by it.
    // The clip rectangle is ignored.
    m_rcPos = *position;
    if (m_hWnd != nullptr) {
      // MoveWindow takes a size, not a second corner: {10, 20, 110, 70} gives 100 by 50 at (10,
      // 20).
      MoveWindow(m_hWnd, position->left, position->top, position->right - position->left,
                 position->bottom - position->top, TRUE);
    }
    return S_OK;
  }
  HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT OnWindowMessage(UINT message, WPARAM w, LPARAM l, LRESULT* result) override {
    if (result == nullptr) return E_POINTER;
    *result = 0;
    try {
      // Kept apart from *result, so an unhandled message or an exception leaves the caller with 0.
      LRESULT handled_result = 0;
      // The window is null because the container forwards these messages to a control without one.
      // S_FALSE tells it that Owner did not handle the message.
      if (!owner()->ProcessWindowMessage(nullptr, message, w, l, handled_result)) return S_FALSE;
      *result = handled_result;
      return S_OK;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  HRESULT GetDropTarget(IUnknown** target) override {
    if (target != nullptr) *target = nullptr;
    return E_NOTIMPL;
  }

  // ---- IViewObject, IViewObject2, IViewObjectEx ----
  // Without bounds an object in place draws at its position.
  HRESULT Draw(DWORD aspect, LONG index, HDC target_dc, HDC draw_dc, const RECT* bounds,
               const RECT* window_bounds) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (draw_dc == nullptr) return E_INVALIDARG;
    if (bounds == nullptr) {
      // Deactivation leaves m_rcPos as it was, so outside in-place activity it may be out of date
      // and missing bounds are refused.
      if (!m_bInPlaceActive) return E_INVALIDARG;
      bounds = &m_rcPos;
    }
    DrawInfo info{aspect, index, target_dc, draw_dc, bounds, window_bounds};
    try {
      return owner()->OnDraw(info);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  HRESULT Freeze(DWORD, LONG, DWORD* freeze) override {
    if (freeze != nullptr) *freeze = 0;
    return E_NOTIMPL;
  }
  HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override {
    // Counted before the release, as in SetClientSite, so passing the current sink again is
    // harmless. Null ends the connection.
    if (sink != nullptr) sink->AddRef();
    release(m_view_sink);
    m_view_sink = sink;
    m_advise_aspects = aspects;
    m_advise_flags = flags;
    return S_OK;
  }
  HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
    if (aspects != nullptr) *aspects = m_advise_aspects;
    if (flags != nullptr) *flags = m_advise_flags;
    if (sink != nullptr) {
      *sink = m_view_sink;
      if (m_view_sink != nullptr) m_view_sink->AddRef();
    }
    return S_OK;
  }
  // The view interfaces' form of GetExtent; the index is ignored and the two-argument version
  // answers.
  HRESULT GetExtent(DWORD aspect, LONG, SIZEL* size) override { return GetExtent(aspect, size); }
  HRESULT GetRect(DWORD aspect, RECT* rect) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (rect == nullptr) return E_POINTER;
    *rect = m_rcPos;
    return S_OK;
  }
  HRESULT GetViewStatus(DWORD* status) override {
    if (status == nullptr) return E_POINTER;
    *status = VIEWSTATUS_OPAQUE;
    return S_OK;
  }
  HRESULT QueryHitPoint(DWORD aspect, const RECT* bounds, POINT at, LONG, DWORD* hit) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (bounds == nullptr || hit == nullptr) return E_POINTER;
    // Right and bottom are exclusive: with left 0 and right 10, x = 9 can hit and x = 10 is
    // outside.
    bool inside = at.x >= bounds->left && at.x < bounds->right && at.y >= bounds->top && at.y < bounds->bottom;
    *hit = inside ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
  }

  // ---- persistence shared by both persist interfaces ----
  HRESULT GetClassID(CLSID* clsid) override { return PersistStreamInitImpl<Owner>::GetClassID(clsid); }
  // The base is named explicitly, since an unqualified call would come back to this function
  // without end.
  HRESULT IsDirty() override { return PersistStreamInitImpl<Owner>::IsDirty(); }

  // ---- never called by this system's container: minimal answers ----
  HRESULT TranslateAccelerator(const MSG*) override { return S_FALSE; }
  HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT ResizeBorder(const RECT*) override { return S_OK; }
  HRESULT EnableModeless(BOOL) override { return S_OK; }
  HRESULT OnMnemonic(const MSG*) override { return E_NOTIMPL; }
  HRESULT OnAmbientPropertyChange(DISPID) override { return S_OK; }
  HRESULT FreezeEvents(BOOL) override { return S_OK; }
  HRESULT QuickActivate(IUnknown*) override { return E_NOTIMPL; }
  HRESULT SetContentExtent(const SIZEL* size) override { return SetExtent(DVASPECT_CONTENT, size); }
  HRESULT GetContentExtent(SIZEL* size) override { return GetExtent(DVASPECT_CONTENT, size); }
  HRESULT InitNew(IStorage*) override { return E_NOTIMPL; }
  HRESULT Load(IStorage*) override { return E_NOTIMPL; }
  HRESULT Save(IStorage*, BOOL) override { return E_NOTIMPL; }
  HRESULT SaveCompleted(IStorage*) override { return E_NOTIMPL; }
  HRESULT HandsOffStorage() override { return E_NOTIMPL; }
  HRESULT QueryGetData(UINT) override { return E_NOTIMPL; }
  HRESULT GetData(UINT, IStream** data) override {
    if (data != nullptr) *data = nullptr;
    return E_NOTIMPL;
  }
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }
  HRESULT GetPages(CAUUID* pages) override {
    // No property pages: a zero count with a null array leaves the caller nothing to free.
    if (pages == nullptr) return E_POINTER;
    *pages = CAUUID{0, nullptr};
    return S_OK;
  }
  // The stream persistence keeps its own names beside the storage ones.
  using PersistStreamInitImpl<Owner>::InitNew;
  using PersistStreamInitImpl<Owner>::Load;
  using PersistStreamInitImpl<Owner>::Save;

 protected:
  RECT m_rcPos{};  // the position rectangle, in the container's pixels
  // Set only while the control is active in a window of its own; null means windowless or
  // inactive.
  HWND m_hWnd = nullptr;
  bool m_bInPlaceActive = false;
  bool m_bWndLess = false;

 private:
  Owner* owner() { return static_cast<Owner*>(this); }

  HRESULT in_place_activate(IOleClientSite* client_site) {
    // Activating twice is harmless and does not notify the site again.
    if (m_bInPlaceActive) return S_OK;
    if (client_site == nullptr) return E_UNEXPECTED;
    IOleInPlaceSite* site = nullptr;
    IOleInPlaceSiteWindowless* windowless = nullptr;
    // The windowless interface is asked for first; a site with only the plain one leaves
    // windowless null, which leads to a child window.
    if (SUCCEEDED(client_site->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&windowless)))) {
      site = windowless;
      // One reference per pointer, because activate_with may give up the windowless one and go on
      // with the plain site.
      site->AddRef();
    } else if (FAILED(client_site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site)))) {
      return E_NOINTERFACE;
    }
    HRESULT hr = activate_with(site, windowless);
    if (FAILED(hr)) {
      release(windowless);
      release(site);
    }
    return hr;
  }

  // windowless is passed by reference so that giving it up here also shows in the caller's
  // pointer.
  HRESULT activate_with(IOleInPlaceSite* site, IOleInPlaceSiteWindowless*& windowless) {
    // Compared with S_OK rather than tested with FAILED, because a site refuses with S_FALSE,
    // which is a success code.
    if (site->CanInPlaceActivate() != S_OK) return E_FAIL;
    // A refusal here is no error: the null test below relies on release clearing the pointer and
    // then takes the windowed way.
    if (windowless != nullptr && windowless->CanWindowlessActivate() != S_OK) release(windowless);
    HWND parent = nullptr;
    RECT position{};
    RECT clip{};
    // Asked before OnInPlaceActivate, so a failure here leaves the site with no activation to
    // undo.
    if (FAILED(site->GetWindow(&parent)) || FAILED(site->GetWindowContext(&position, &clip))) return E_FAIL;
    if (FAILED(site->OnInPlaceActivate())) return E_FAIL;
    // Set before the window exists, because window_message needs it to map mouse positions.
    m_rcPos = position;
    if (windowless == nullptr) {
      m_hWnd = CreateWindowExA(0, window_class(), "", kControlWindowStyle, position.left, position.top,
                               position.right - position.left, position.bottom - position.top, parent, nullptr,
                               nullptr, static_cast<void*>(this));
      if (m_hWnd == nullptr) {
        // The site has already been told of the activation, so it must hear of the end before the
        // error is returned.
        site->OnInPlaceDeactivate();
        return E_FAIL;
      }
    }
    // The fields that mark the control as in place are set only now, after the refusals above, so
    // those exits leave it inactive.
    m_in_place_site = site;
    m_windowless_site = windowless;
    m_bWndLess = windowless != nullptr;
    m_bInPlaceActive = true;
    return FireViewChange();  // the first picture
  }

  LRESULT window_message(HWND window, UINT message, WPARAM w, LPARAM l) {
    // Painting is answered here and does not reach Owner's message map. The bounds are the client
    // rectangle, which starts at (0, 0), unlike the container coordinates that Draw uses by
    // default.
    if (message == WM_PAINT) {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc == nullptr) return 0;
      RECT client{};
      GetClientRect(window, &client);
      DrawInfo info{DVASPECT_CONTENT, -1, nullptr, dc, &client, nullptr};
      owner()->OnDraw(info);
      EndPaint(window, &paint);
      return 0;
    }
    LPARAM mapped = is_mouse_message(message) ? to_container(l, m_rcPos) : l;
    LRESULT result = 0;
    if (owner()->ProcessWindowMessage(window, message, w, mapped, result)) return result;
    // The default handling gets the original l, as it expects positions relative to the window.
    return DefWindowProcA(window, message, w, l);
  }

  // Static, as a window procedure has no object argument; GWLP_USERDATA links the window to its
  // control.
  static LRESULT window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    try {
      if (message == WM_CREATE) {
        SetWindowLongPtrA(window, GWLP_USERDATA, l);
        return 0;
      }
      auto* self = reinterpret_cast<ControlImpl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      // No link is set before WM_CREATE or after InPlaceDeactivate cleared it, so such messages
      // get the default handling.
      if (self == nullptr) return DefWindowProcA(window, message, w, l);
      return self->window_message(window, message, w, l);
    } catch (...) {
      return 0;
    }
  }

  // One window class per control class, named after its procedure (each
  // server compiles its own).
  static const char* window_class() {
    // The static initializer registers the class once for each Owner, at its first windowed
    // activation, and the string stays alive for the pointer returned.
    static const std::string name = [] {
      char text[64];
      // Each instantiation of the template has its own window_procedure, so the address in the
      // name keeps two controls' classes apart.
      std::snprintf(text, sizeof text, "zatl.control.%p", reinterpret_cast<void*>(&window_procedure));
      WNDCLASSA window_class{0, &window_procedure, nullptr, text};
      RegisterClassA(&window_class);
      return std::string(text);
    }();
    return name.c_str();
  }

  // A counted reference that outlasts in-place activation, so the control can be activated again
  // after a Close.
  IOleClientSite* m_client_site = nullptr;
  // Held only while in place; InPlaceDeactivate notifies it and then releases it.
  IOleInPlaceSite* m_in_place_site = nullptr;
  IOleInPlaceSiteWindowless* m_windowless_site = nullptr;  // only while windowless
  IAdviseSink* m_view_sink = nullptr;
  DWORD m_advise_aspects = 0;
  DWORD m_advise_flags = 0;
};

}  // namespace zatl

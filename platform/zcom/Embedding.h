#pragma once
// Embedding a control in a container: the container's site (client site,
// windowless in-place site, advise sink) and the control's side (object,
// in-place object, view). Positions are in the container's pixels; an
// extent is in the control's own units (SIZEL).
#include "zcom/Unknown.h"
#include "zwin/Window.h"

struct SIZEL {
  LONG cx;
  LONG cy;
};

// The only aspect drawn or measured.
constexpr DWORD DVASPECT_CONTENT = 1;

// Verbs of IOleObject::DoVerb.
constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;

// Status flags of IOleObject::GetMiscStatus (these five values are fixed).
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

// IViewObjectEx answers.
constexpr DWORD VIEWSTATUS_OPAQUE = 0x1;
constexpr DWORD HITRESULT_OUTSIDE = 0;
constexpr DWORD HITRESULT_HIT = 1;

// What IOleObject::Close does with unsaved state (nothing is saved here).
constexpr DWORD OLECLOSE_NOSAVE = 1;

constexpr HRESULT OLEOBJ_E_INVALIDVERB = zcom::failure(0x40);
constexpr HRESULT OLE_E_NOT_INPLACEACTIVE = zcom::failure(0x41);
constexpr HRESULT DV_E_DVASPECT = zcom::failure(0x42);

// ---- the container's side --------------------------------------------

// Told when an object's picture changed while it is not active in place.
struct IAdviseSink : IUnknown {
  virtual void OnViewChange(DWORD aspect, LONG index) = 0;
  virtual void OnClose() = 0;

 protected:
  ~IAdviseSink() = default;
};

struct IOleClientSite : IUnknown {
  ZCOM_METHOD SaveObject() = 0;
  ZCOM_METHOD ShowObject() = 0;
  ZCOM_METHOD OnShowWindow(BOOL show) = 0;

 protected:
  ~IOleClientSite() = default;
};

struct IOleWindow : IUnknown {
  // The window the object lives in (site) or shows (object); E_FAIL for none.
  ZCOM_METHOD GetWindow(HWND* window) = 0;
  ZCOM_METHOD ContextSensitiveHelp(BOOL enter) = 0;

 protected:
  ~IOleWindow() = default;
};

struct IOleInPlaceSite : IOleWindow {
  // S_OK when the object may run in place.
  ZCOM_METHOD CanInPlaceActivate() = 0;
  ZCOM_METHOD OnInPlaceActivate() = 0;
  ZCOM_METHOD OnUIActivate() = 0;
  // The object's position and the visible part of the container, both in
  // the container window's coordinates.
  ZCOM_METHOD GetWindowContext(RECT* position, RECT* clip) = 0;
  ZCOM_METHOD OnUIDeactivate(BOOL undoable) = 0;
  ZCOM_METHOD OnInPlaceDeactivate() = 0;
  ZCOM_METHOD OnPosRectChange(const RECT* position) = 0;

 protected:
  ~IOleInPlaceSite() = default;
};

struct IOleInPlaceSiteWindowless : IOleInPlaceSite {
  // S_OK when the object may run without a window of its own.
  ZCOM_METHOD CanWindowlessActivate() = 0;
  ZCOM_METHOD GetCapture() = 0;
  ZCOM_METHOD SetCapture(BOOL capture) = 0;
  ZCOM_METHOD GetFocus() = 0;
  ZCOM_METHOD SetFocus(BOOL focus) = 0;
  // A DC of the container clipped to rect (null: the object's position).
  ZCOM_METHOD GetDC(const RECT* rect, DWORD flags, HDC* dc) = 0;
  ZCOM_METHOD ReleaseDC(HDC dc) = 0;
  // Asks for a paint of rect (null: the object's position), clipped to the object.
  ZCOM_METHOD InvalidateRect(const RECT* rect, BOOL erase) = 0;
  ZCOM_METHOD OnDefWindowMessage(UINT message, WPARAM w, LPARAM l, LRESULT* result) = 0;

 protected:
  ~IOleInPlaceSiteWindowless() = default;
};

// ---- the control's side ----------------------------------------------

struct IOleObject : IUnknown {
  ZCOM_METHOD SetClientSite(IOleClientSite* site) = 0;
  ZCOM_METHOD GetClientSite(IOleClientSite** site) = 0;
  ZCOM_METHOD SetHostNames(LPCOLESTR application, LPCOLESTR document) = 0;
  ZCOM_METHOD Close(DWORD save_option) = 0;
  // position: where the object goes, in the parent window's coordinates.
  ZCOM_METHOD DoVerb(LONG verb, const MSG* message, IOleClientSite* active_site, LONG index, HWND parent,
                     const RECT* position) = 0;
  ZCOM_METHOD Update() = 0;
  ZCOM_METHOD IsUpToDate() = 0;
  ZCOM_METHOD GetUserClassID(CLSID* clsid) = 0;
  ZCOM_METHOD SetExtent(DWORD aspect, const SIZEL* size) = 0;
  ZCOM_METHOD GetExtent(DWORD aspect, SIZEL* size) = 0;
  ZCOM_METHOD Advise(IAdviseSink* sink, DWORD* connection) = 0;
  ZCOM_METHOD Unadvise(DWORD connection) = 0;
  ZCOM_METHOD GetMiscStatus(DWORD aspect, DWORD* status) = 0;

 protected:
  ~IOleObject() = default;
};

struct IOleInPlaceObject : IOleWindow {
  ZCOM_METHOD InPlaceDeactivate() = 0;
  ZCOM_METHOD UIDeactivate() = 0;
  ZCOM_METHOD SetObjectRects(const RECT* position, const RECT* clip) = 0;
  ZCOM_METHOD ReactivateAndUndo() = 0;

 protected:
  ~IOleInPlaceObject() = default;
};

struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
  // A message for a windowless object; the position in lParam is in the
  // container's coordinates. S_OK when the object handled it (result set),
  // S_FALSE when the container should handle it.
  ZCOM_METHOD OnWindowMessage(UINT message, WPARAM w, LPARAM l, LRESULT* result) = 0;
  ZCOM_METHOD GetDropTarget(IUnknown** target) = 0;

 protected:
  ~IOleInPlaceObjectWindowless() = default;
};

struct IViewObject : IUnknown {
  // Draws into draw_dc within bounds (in draw_dc's coordinates).
  ZCOM_METHOD Draw(DWORD aspect, LONG index, HDC target_dc, HDC draw_dc, const RECT* bounds,
                   const RECT* window_bounds) = 0;
  ZCOM_METHOD Freeze(DWORD aspect, LONG index, DWORD* freeze) = 0;
  ZCOM_METHOD Unfreeze(DWORD freeze) = 0;
  // The sink told of view changes while the object is not active in place.
  ZCOM_METHOD SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) = 0;
  ZCOM_METHOD GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) = 0;

 protected:
  ~IViewObject() = default;
};

struct IViewObject2 : IViewObject {
  ZCOM_METHOD GetExtent(DWORD aspect, LONG index, SIZEL* size) = 0;

 protected:
  ~IViewObject2() = default;
};

struct IViewObjectEx : IViewObject2 {
  ZCOM_METHOD GetRect(DWORD aspect, RECT* rect) = 0;
  ZCOM_METHOD GetViewStatus(DWORD* status) = 0;
  ZCOM_METHOD QueryHitPoint(DWORD aspect, const RECT* bounds, POINT location, LONG close_hint, DWORD* hit) = 0;

 protected:
  ~IViewObjectEx() = default;
};

constexpr IID IID_IAdviseSink = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0030}");
constexpr IID IID_IOleClientSite = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0031}");
constexpr IID IID_IOleWindow = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0032}");
constexpr IID IID_IOleInPlaceSite = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0033}");
constexpr IID IID_IOleInPlaceSiteWindowless = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0034}");
constexpr IID IID_IOleObject = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0035}");
constexpr IID IID_IOleInPlaceObject = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0036}");
constexpr IID IID_IOleInPlaceObjectWindowless = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0037}");
constexpr IID IID_IViewObject = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0038}");
constexpr IID IID_IViewObject2 = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0039}");
constexpr IID IID_IViewObjectEx = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C003A}");
ZCOM_DECLARE_IID(IAdviseSink, IID_IAdviseSink)
ZCOM_DECLARE_IID(IOleClientSite, IID_IOleClientSite)
ZCOM_DECLARE_IID(IOleWindow, IID_IOleWindow)
ZCOM_DECLARE_IID(IOleInPlaceSite, IID_IOleInPlaceSite)
ZCOM_DECLARE_IID(IOleInPlaceSiteWindowless, IID_IOleInPlaceSiteWindowless)
ZCOM_DECLARE_IID(IOleObject, IID_IOleObject)
ZCOM_DECLARE_IID(IOleInPlaceObject, IID_IOleInPlaceObject)
ZCOM_DECLARE_IID(IOleInPlaceObjectWindowless, IID_IOleInPlaceObjectWindowless)
ZCOM_DECLARE_IID(IViewObject, IID_IViewObject)
ZCOM_DECLARE_IID(IViewObject2, IID_IViewObject2)
ZCOM_DECLARE_IID(IViewObjectEx, IID_IViewObjectEx)

/*
 * Joins the framework's control, dispatch, event and identity bases into one object whose
 * behaviour can be observed from outside. Messages enter through the message map and draws through
 * OnDraw; both leave their traces in private members, which the dispatch getters read back. Clicks
 * leave through the connection point for IToyControlEvents. The geometry getters read m_rcPos,
 * which is also what makes click positions relative.
 */
#pragma once
// The toy server's control: draws a filled picture 8 pixels wider and
// higher than its rectangle (so the container's clipping shows) with a
// marker pixel at its top left, records what its message map sees and
// fires onClick on a left-button press; WM_USER throws.
#include "ToyInterfaces.h"

class CToyControl : public zatl::ObjectRoot,
                    public zatl::DispatchImpl<IToyControl>,
                    public zatl::ControlImpl<CToyControl>,
                    public zatl::ConnectionPointContainerImpl<CToyControl>,
                    public IToyControlEvents_Proxy<CToyControl>,
                    public zatl::IdentityImpl<CToyControl> {
 public:
  static constexpr DWORD kMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                                       OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
  // Added once to the width and once to the height, so the excess lies to the right and below: a
  // 100 by 50 rectangle gets a 108 by 58 picture.
  static constexpr int kOverdraw = 8;
  // White, in the same 0x00RRGGBB form as m_colour. It stands out only while the fill colour is
  // something else.
  static constexpr LONG kMarker = 0x00FFFFFF;

  virtual ~CToyControl() = default;
  static std::vector<zcom::Replacement> registry_replacements();
  static const CLSID& class_id() { return CLSID_ToyControl; }
  static const IID& default_source() { return DIID_IToyControlEvents; }

  // IOleWindow and IPersist are each a base of several interfaces listed here, so their ENTRY2
  // lines name the one branch through which they are reached. IDispatch is likewise tied to
  // IToyControl.
  ZATL_INTERFACE_MAP_BEGIN(CToyControl)
  ZATL_INTERFACE_ENTRY(IToyControl)
  ZATL_INTERFACE_ENTRY2(IDispatch, IToyControl)
  ZATL_INTERFACE_ENTRY(IViewObjectEx)
  ZATL_INTERFACE_ENTRY(IViewObject2)
  ZATL_INTERFACE_ENTRY(IViewObject)
  ZATL_INTERFACE_ENTRY(IOleInPlaceObjectWindowless)
  ZATL_INTERFACE_ENTRY(IOleInPlaceObject)
  ZATL_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObjectWindowless)
  ZATL_INTERFACE_ENTRY(IOleInPlaceActiveObject)
  ZATL_INTERFACE_ENTRY(IOleControl)
  ZATL_INTERFACE_ENTRY(IOleObject)
  ZATL_INTERFACE_ENTRY(IPersistStreamInit)
  ZATL_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
  ZATL_INTERFACE_ENTRY(ISupportErrorInfo)
  ZATL_INTERFACE_ENTRY(IConnectionPointContainer)
  ZATL_INTERFACE_ENTRY(ISpecifyPropertyPages)
  ZATL_INTERFACE_ENTRY(IQuickActivate)
  ZATL_INTERFACE_ENTRY(IPersistStorage)
  ZATL_INTERFACE_ENTRY(IObjectSafety)
  ZATL_INTERFACE_ENTRY(IDataObject)
  ZATL_INTERFACE_ENTRY2(IProvideClassInfo, IProvideClassInfo2)
  ZATL_INTERFACE_ENTRY(IProvideClassInfo2)
  ZATL_INTERFACE_ENTRY_IID(IID_ToyIdentity, zatl::IObjectIdentity)
  ZATL_INTERFACE_MAP_END()

  ZATL_MESSAGE_MAP_BEGIN(CToyControl)
  ZATL_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
  ZATL_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouse)
  ZATL_MESSAGE_HANDLER(WM_LBUTTONUP, OnMouse)
  ZATL_MESSAGE_HANDLER(WM_RBUTTONDOWN, OnPassedOn)
  ZATL_MESSAGE_HANDLER(WM_KEYDOWN, OnConsumed)
  ZATL_MESSAGE_HANDLER(WM_USER, OnThrow)
  ZATL_MESSAGE_MAP_END()

  HRESULT OnDraw(zatl::DrawInfo& info);

  HRESULT redraw(LONG* result) override;
  HRESULT get_mouseX(LONG* value) override { return answer(m_mouse_x, value); }
  HRESULT get_mouseY(LONG* value) override { return answer(m_mouse_y, value); }
  HRESULT get_messages(LONG* value) override { return answer(m_messages, value); }
  HRESULT get_draws(LONG* value) override { return answer(m_draws, value); }
  HRESULT get_left(LONG* value) override { return answer(m_rcPos.left, value); }
  HRESULT get_top(LONG* value) override { return answer(m_rcPos.top, value); }
  // The right edge is exclusive: left 10 and right 110 give a width of 100.
  HRESULT get_width(LONG* value) override { return answer(m_rcPos.right - m_rcPos.left, value); }
  HRESULT get_height(LONG* value) override { return answer(m_rcPos.bottom - m_rcPos.top, value); }
  HRESULT get_colour(LONG* value) override { return answer(m_colour, value); }
  HRESULT put_colour(LONG value) override;
  HRESULT get_windowed(zatl::Bool* value) override;
  HRESULT get_drawnLeft(LONG* value) override { return answer(m_drawn_left, value); }
  HRESULT get_drawnTop(LONG* value) override { return answer(m_drawn_top, value); }

  // Lists the control's event sources. The pointer refers to a member, so it is valid only as long
  // as the control; a further event interface needs its connection point added here.
  std::vector<zatl::ConnectionPoint*> points() { return {&point_IToyControlEvents}; }
  zatl::ConnectionPoint point_IToyControlEvents{DIID_IToyControlEvents, this};

 private:
  // Shared body of the simple getters; out is written unchecked and must not be null.
  static HRESULT answer(LONG value, LONG* out) {
    *out = value;
    return S_OK;
  }
  LRESULT OnLButtonDown(UINT message, WPARAM w, LPARAM l, BOOL& handled);
  LRESULT OnMouse(UINT message, WPARAM w, LPARAM l, BOOL& handled);
  LRESULT OnPassedOn(UINT message, WPARAM w, LPARAM l, BOOL& handled);
  LRESULT OnConsumed(UINT message, WPARAM w, LPARAM l, BOOL& handled);
  // A handler that lets a C++ exception out, for the framework to stop.
  LRESULT OnThrow(UINT message, WPARAM w, LPARAM l, BOOL& handled);

  // Container coordinates of the last mouse message. The handlers store unsigned 16-bit halves, so
  // -1 cannot be mistaken for a real position and means that no mouse message has arrived.
  LONG m_mouse_x = -1;
  LONG m_mouse_y = -1;
  // Counts what OnMouse and OnPassedOn see, including left presses, which reach OnMouse through
  // OnLButtonDown. A press, a move and a right press make 3; WM_KEYDOWN and WM_USER add nothing.
  LONG m_messages = 0;
  LONG m_draws = 0;
  // The fill colour as 0x00RRGGBB; the default is a green with red and blue at 0.
  LONG m_colour = 0x0000C000;
  // Left and top of the last successful blit, -1 before the first; a failed draw keeps the earlier
  // values.
  LONG m_drawn_left = -1;
  LONG m_drawn_top = -1;
};

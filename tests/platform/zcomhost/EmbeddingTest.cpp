/*
 * Embeds the toy control in a page and follows it through its life: activation, painting, moving,
 * mouse input, events, closing, and saving and loading. Tests that need a container go through the
 * fixture's embed(), which returns the Site, and then watch three places: the control's own
 * counters read as script properties, the site's record of calls, and the pixels of the page's
 * surface. Painting waits for page.pump(), so a change is checked before and after it. Interfaces
 * got through query() are counted references that the tests release themselves, except where one
 * goes into a script Object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/zatl/ToyServer.h"
#include "platform/zwin/ZwinFixtures.h"
#include "zcomhost/Page.h"
#include "zscript/EventRecorder.h"
#include "zwin/zwin.h"

namespace {

using zcomhost::Page;
using zcomhost::Site;
using zscript::Object;
using zscript::Value;

constexpr uint32_t kToyColour = 0x0000C000;  // the toy control's fill
constexpr uint32_t kToyMarker = 0x00FFFFFF;  // its top-left pixel
// These two ids must agree with the toy server's own: they are used to create the control and find
// its events, and are compared with what GetClassID and GetGUID report.
constexpr CLSID kToyControl = zcom::make_guid("{5A0C7701-0000-4000-8000-00000000C010}");
constexpr IID kToyEvents = zcom::make_guid("{5A0C7701-0000-4000-8000-0000000E0004}");

// Returns a counted reference that the caller must release. The cast from void* holds only because
// QueryInterface was asked for exactly this Interface. EXPECT is used since ASSERT cannot return
// from a function with a result, so a failed query is reported and the caller still goes on with
// the pointer.
template <class Interface>
Interface* query(IUnknown* object) {
  void* result = nullptr;
  EXPECT_EQ(object->QueryInterface(zcom_iid_of<Interface>::value, &result), S_OK);
  return static_cast<Interface*>(result);
}

// The reference gained by query() is not released here; it goes to the Object along with the
// pointer.
Object script_object(IUnknown* control) { return Object(query<IDispatch>(control), false); }

// Looks only at the value and drops the status, so the property has to exist and be readable as an
// int32_t.
int32_t get(const Object& control, const char* name) { return control.get(name).value.as<int32_t>(); }

class Embedding : public zcom_test::ToyServer {
 protected:
  // A 200 x 150 page with the toy control at rect.
  Site* embed(const RECT& rect, bool windowed) {
    // Starting from a failure code means that an embed() which never writes hr is reported too.
    // The check does not end the test, so callers test the returned site for null.
    HRESULT hr = E_FAIL;
    Site* site = page.embed(u"ZToy.Control", rect, windowed, &hr);
    EXPECT_EQ(hr, S_OK);
    return site;
  }
  uint32_t pixel(int x, int y) const { return zwin_surface_pixel(page.surface(), x, y); }

  // As a member, the page is constructed after the ToyServer base and destroyed before it.
  Page page{200, 150};
};

// The same checks in both activations.
class BothActivations : public Embedding, public ::testing::WithParamInterface<bool> {
 protected:
  bool windowed() const { return GetParam(); }
};

// The generator names the two runs Windowless and Windowed, which reads better in a report than
// the indices 0 and 1.
INSTANTIATE_TEST_SUITE_P(Embedding, BothActivations, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Windowed" : "Windowless"; });

TEST_P(BothActivations, ActivatesAtTheRectangleAndPaintsClippedToIt) {
  // Right and bottom are exclusive: the control covers 30..89 by 20..59, which makes it 60 wide
  // and 40 high.
  const RECT rect{30, 20, 90, 60};
  Site* site = embed(rect, windowed());
  ASSERT_NE(site, nullptr);
  Object control = script_object(site->control());
  EXPECT_TRUE(site->active());
  EXPECT_EQ(site->record().in_place_activations, 1);
  EXPECT_EQ(control.get("windowed").value.as<bool>(), windowed());
  HWND window = site->control_window();
  EXPECT_EQ(window != nullptr, windowed());
  if (windowed()) {
    EXPECT_EQ(GetParent(window), page.window());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)),
              WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  }
  EXPECT_EQ(get(control, "left"), 30);
  EXPECT_EQ(get(control, "top"), 20);
  EXPECT_EQ(get(control, "width"), 60);
  EXPECT_EQ(get(control, "height"), 40);

  EXPECT_EQ(get(control, "draws"), 0) << "nothing is drawn outside the loop";
  page.pump(0);
  EXPECT_EQ(get(control, "draws"), 1);
  // The picture is 8 pixels wider and higher than the rectangle; its
  // window's DC or the page's clip keeps it inside.
  EXPECT_EQ(pixel(30, 20), kToyMarker) << "the blit starts at the bounds' left and top";
  EXPECT_EQ(pixel(31, 20), kToyColour);
  EXPECT_EQ(pixel(89, 59), kToyColour);
  // With 8 pixels more each way the picture is 68 x 48 and would end at (97, 67). That point and
  // the first ones past the right and bottom edges catch missing clipping; the last two lie just
  // before the left and top edges.
  for (POINT outside : {POINT{90, 20}, POINT{30, 60}, POINT{90, 60}, POINT{97, 67}, POINT{29, 20}, POINT{30, 19}}) {
    EXPECT_EQ(pixel(outside.x, outside.y), 0u) << outside.x << "," << outside.y;
  }
  // Windowed, the bounds are the window's client area; windowless, the
  // rectangle on the page.
  EXPECT_EQ(get(control, "drawnLeft"), windowed() ? 0 : 30);
  EXPECT_EQ(get(control, "drawnTop"), windowed() ? 0 : 20);
  page.pump(0);
  EXPECT_EQ(get(control, "draws"), 1) << "a valid page is not painted again";
}

TEST_P(BothActivations, SetObjectRectsMovesTheControl) {
  Site* site = embed(RECT{30, 20, 90, 60}, windowed());
  ASSERT_NE(site, nullptr);
  Object control = script_object(site->control());
  page.pump(0);
  // The new rectangle differs in size as well as place, 40 x 30 instead of 60 x 40, so a move that
  // kept the old size would show.
  ASSERT_EQ(site->move(RECT{100, 70, 140, 100}), S_OK);
  EXPECT_EQ(get(control, "left"), 100);
  EXPECT_EQ(get(control, "top"), 70);
  EXPECT_EQ(get(control, "width"), 40);
  EXPECT_EQ(get(control, "height"), 30);
  if (windowed()) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(site->control_window(), &client));
    EXPECT_EQ(client.right, 40);
    EXPECT_EQ(client.bottom, 30);
  }
  // A colour not used before the move proves that the pixels checked below come from a new paint.
  control.put("colour", Value(0x00102030));
  page.pump(0);
  EXPECT_EQ(pixel(100, 70), kToyMarker);
  EXPECT_EQ(pixel(139, 99), 0x00102030u);
  EXPECT_EQ(pixel(140, 99), 0u);
  EXPECT_EQ(pixel(139, 100), 0u);
}

TEST_P(BothActivations, MouseMessagesReachTheMessageMapInContainerCoordinates) {
  const RECT rect{30, 20, 90, 60};
  Site* site = embed(rect, windowed());
  ASSERT_NE(site, nullptr);
  Object control = script_object(site->control());
  struct Case {
    UINT message;
    int x, y;
  };
  // The points include the control's first pixel (30, 20) and its last (89, 59), the extremes that
  // must still hit it.
  const Case cases[] = {{WM_MOUSEMOVE, 31, 21}, {WM_LBUTTONDOWN, 89, 59}, {WM_LBUTTONUP, 60, 40}, {WM_MOUSEMOVE, 30, 20}};
  int messages = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(page.mouse(c.message, c.x, c.y));
    // Both activations report page coordinates: (31, 21) must arrive as that and not as (1, 1),
    // its position within the control. The count rises by exactly one a message, so nothing is
    // delivered twice.
    EXPECT_EQ(get(control, "mouseX"), c.x) << c.message;
    EXPECT_EQ(get(control, "mouseY"), c.y) << c.message;
    EXPECT_EQ(get(control, "messages"), ++messages);
  }
  EXPECT_FALSE(page.mouse(WM_MOUSEMOVE, 29, 40)) << "outside every control";
  EXPECT_EQ(get(control, "messages"), messages);
}

TEST_P(BothActivations, FireViewChangeLandsWhereTheActivationWantsIt) {
  Site* site = embed(RECT{30, 20, 90, 60}, windowed());
  ASSERT_NE(site, nullptr);
  Object control = script_object(site->control());
  page.pump(0);
  // Activation and the first paint may have invalidated already, so only the difference from here
  // is compared.
  int invalidates = site->record().invalidates;
  ASSERT_EQ(control.call("redraw").value.as<int32_t>(), S_OK);
  // Windowless: the site invalidates the control's rectangle on the page;
  // windowed: the control invalidates its own window.
  EXPECT_EQ(site->record().invalidates, invalidates + (windowed() ? 0 : 1));
  if (!windowed()) {
    const RECT& area = site->record().last_invalidate;
    EXPECT_EQ(std::vector<LONG>({area.left, area.top, area.right, area.bottom}), std::vector<LONG>({30, 20, 90, 60}));
  }
  EXPECT_EQ(site->record().view_changes, 0);
  // The redraw call merely marks the area; the counter moves when the loop runs.
  EXPECT_EQ(get(control, "draws"), 1);
  page.pump(0);
  EXPECT_EQ(get(control, "draws"), 2) << "the next turn of the loop paints";

  // Not in place: the view's advise sink hears of the change.
  IOleObject* ole = query<IOleObject>(site->control());
  // Closing ends the in-place activation but not the control: the site still holds it, and the
  // script object goes on answering below. From then on a redraw is counted in view_changes and no
  // longer in invalidates.
  ASSERT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_FALSE(site->active());
  EXPECT_EQ(site->record().in_place_deactivations, 1);
  EXPECT_EQ(site->control_window(), nullptr);
  invalidates = site->record().invalidates;
  ASSERT_EQ(control.call("redraw").value.as<int32_t>(), S_OK);
  EXPECT_EQ(site->record().view_changes, 1);
  EXPECT_EQ(site->record().invalidates, invalidates);
  ole->Release();
}

TEST_F(Embedding, WindowlessMessagesAnswerTheHandledFlag) {
  Site* site = embed(RECT{10, 10, 50, 50}, false);
  ASSERT_NE(site, nullptr);
  IOleInPlaceObjectWindowless* in_place = query<IOleInPlaceObjectWindowless>(site->control());
  Object control = script_object(site->control());
  // A value that no handler returns, so the 0 below must have been written by the call.
  LRESULT result = 77;
  EXPECT_EQ(in_place->OnWindowMessage(WM_KEYDOWN, 0, 0, &result), S_OK) << "consumed";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(in_place->OnWindowMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(20, 20), &result), S_FALSE)
      << "the handler cleared the flag";
  EXPECT_EQ(get(control, "messages"), 1) << "but saw the message";
  EXPECT_EQ(in_place->OnWindowMessage(WM_SIZE, 0, 0, &result), S_FALSE) << "not in the map";
  EXPECT_EQ(in_place->OnWindowMessage(WM_SIZE, 0, 0, nullptr), E_POINTER);
  EXPECT_EQ(in_place->OnWindowMessage(WM_USER, 0, 0, &result), E_UNEXPECTED) << "the handler's exception stops here";
  EXPECT_EQ(result, 0);
  // Preset to a non-null value to show that the failing GetWindow clears it.
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_EQ(in_place->GetWindow(&window), E_FAIL);
  EXPECT_EQ(window, nullptr);
  in_place->Release();
}

// A windowless control may draw outside a paint through the site's DC,
// which keeps to its rectangle (or the part of it asked for).
TEST_F(Embedding, TheSitesDcIsClippedToTheControl) {
  Site* site = embed(RECT{30, 20, 90, 60}, false);
  ASSERT_NE(site, nullptr);
  // The picture is as large as the page and is blitted to (0, 0), so an unclipped page pixel (x,
  // y) equals pattern(x, y) and a clipped one stays 0.
  zwin_test::PatternDib picture(200, 150);
  // Only 80..89 by 50..59 of this part lies within the control. The point (90, 59) is inside the
  // part but outside the control, so it must stay untouched.
  const RECT part{80, 50, 120, 70};
  // The cast gives both list elements the same type, without which the loop's list could not be
  // deduced. Null asks for the whole control.
  for (const RECT* asked : {static_cast<const RECT*>(nullptr), &part}) {
    HDC dc = nullptr;
    ASSERT_EQ(site->GetDC(asked, 0, &dc), S_OK);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 200, 150, picture.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(site->ReleaseDC(dc), S_OK);
  }
  EXPECT_EQ(site->record().dcs, 2);
  EXPECT_EQ(pixel(30, 20), zwin_test::pattern(30, 20));
  EXPECT_EQ(pixel(89, 59), zwin_test::pattern(89, 59));
  EXPECT_EQ(pixel(90, 59), 0u) << "outside the control though asked for";
  EXPECT_EQ(pixel(29, 20), 0u);
  EXPECT_EQ(pixel(30, 60), 0u);
  EXPECT_EQ(site->ReleaseDC(nullptr), E_INVALIDARG);
}

TEST_F(Embedding, DrawGivesOnDrawTheDcAndTheBounds) {
  IViewObject* view = nullptr;
  // The control is created without a page or a site, so the surface and the bounds passed to Draw
  // are all it has to go by.
  ASSERT_EQ(CoCreateInstance(kToyControl, nullptr, CLSCTX_INPROC_SERVER, IID_IViewObject,
                             reinterpret_cast<void**>(&view)),
            S_OK);
  HDC surface = zwin_surface_create(40, 30);
  const RECT bounds{5, 7, 25, 17};
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, surface, &bounds, nullptr), S_OK);
  EXPECT_EQ(zwin_surface_pixel(surface, 5, 7), kToyMarker);
  // The bounds are 20 x 10, so the picture is 28 x 18 and its last pixel is (5 + 27, 7 + 17) =
  // (32, 24). Draw itself does not clip; that is left to the caller's DC.
  EXPECT_EQ(zwin_surface_pixel(surface, 32, 24), kToyColour) << "unclipped, the whole picture shows";
  EXPECT_EQ(zwin_surface_pixel(surface, 33, 25), 0u);
  EXPECT_EQ(zwin_surface_pixel(surface, 4, 7), 0u);
  Object control = script_object(view);
  EXPECT_EQ(get(control, "drawnLeft"), 5);
  EXPECT_EQ(get(control, "drawnTop"), 7);
  EXPECT_EQ(view->Draw(2, -1, nullptr, surface, &bounds, nullptr), DV_E_DVASPECT);
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, surface, nullptr, nullptr), E_INVALIDARG)
      << "no bounds and not in place";
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, &bounds, nullptr), E_INVALIDARG);
  // The three refused calls must return before the drawing handler, which leaves the counter at 1.
  EXPECT_EQ(get(control, "draws"), 1);
  zwin_surface_destroy(surface);
  view->Release();
}

// Sinks are called in advise order; an unadvised slot stays empty and a
// sink may call back into the control while the event is being fired.
TEST_F(Embedding, EventsReachTheSinksInAdviseOrder) {
  Site* site = embed(RECT{30, 20, 90, 60}, false);
  ASSERT_NE(site, nullptr);
  Object control = script_object(site->control());
  IConnectionPointContainer* container = query<IConnectionPointContainer>(site->control());
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(kToyEvents, &point), S_OK);
  std::vector<std::string> order;
  std::vector<zscript::EventRecorder*> sinks;
  DWORD cookies[3] = {};
  for (int i = 0; i < 3; ++i) {
    sinks.push_back(zscript::EventRecorder::create());
    // The handler refers to order, a local, so it must not run after the test body ends; i is
    // copied because the loop changes it.
    sinks[i]->on_event = [&order, i](const zscript::RecordedEvent&) { order.push_back("sink " + std::to_string(i)); };
    ASSERT_EQ(point->Advise(sinks[i], &cookies[i]), S_OK);
  }
  // Cookies count up from 1 in the order of the Advise calls.
  EXPECT_EQ(std::vector<DWORD>(cookies, cookies + 3), (std::vector<DWORD>{1, 2, 3}));
  // Removing the middle sink leaves a gap that the firing must step over without stopping or
  // shifting the third sink.
  ASSERT_EQ(point->Unadvise(cookies[1]), S_OK);
  EXPECT_EQ(point->Unadvise(cookies[1]), CONNECT_E_NOCONNECTION);
  // The first sink asks the control inside the firing, as a page's handler may.
  int32_t seen_inside = -1;
  sinks[0]->on_event = [&](const zscript::RecordedEvent&) {
    order.push_back("sink 0");
    // The control must have stored the position before it fires, since the sink already reads 40
    // here. The redraw call checks that a method can be entered from within an event as well.
    seen_inside = get(control, "mouseX");
    EXPECT_EQ(control.call("redraw").hr, S_OK);
  };
  EXPECT_TRUE(page.mouse(WM_LBUTTONDOWN, 40, 25));
  EXPECT_EQ(order, (std::vector<std::string>{"sink 0", "sink 2"}));
  EXPECT_EQ(seen_inside, 40);
  for (int i : {0, 2}) {
    ASSERT_EQ(sinks[i]->events().size(), 1u);
    EXPECT_EQ(sinks[i]->events()[0].dispid, 1);
    ASSERT_EQ(sinks[i]->events()[0].args.size(), 2u);
    // The click at (40, 25) less the control's corner (30, 20) gives (10, 5), while the mouseX
    // property stays in page coordinates.
    EXPECT_EQ(sinks[i]->events()[0].args[0].as<int32_t>(), 10) << "x relative to the control";
    EXPECT_EQ(sinks[i]->events()[0].args[1].as<int32_t>(), 5);
  }
  EXPECT_TRUE(sinks[1]->events().empty());
  DWORD again = 0;
  ASSERT_EQ(point->Advise(sinks[1], &again), S_OK);
  // The next cookie is 4, although 2 is free, so the stale cookie 2 can never remove the newly
  // advised sink.
  EXPECT_EQ(again, 4u) << "the empty slot is not reused";
  for (int i = 0; i < 3; ++i) sinks[i]->Release();
  point->Release();
  container->Release();
}

// Every interface a container may ask the control for, in the order of its
// interface map, each answering with the one identity; the ones the
// container never calls give their minimal answers.
TEST_F(Embedding, QueryInterfaceAnswersEveryInterfaceOfTheControl) {
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(kToyControl, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  const IID* answered[] = {&IID_IDispatch,
                           &IID_IViewObjectEx,
                           &IID_IViewObject2,
                           &IID_IViewObject,
                           &IID_IOleInPlaceObjectWindowless,
                           &IID_IOleInPlaceObject,
                           &IID_IOleWindow,
                           &IID_IOleInPlaceActiveObject,
                           &IID_IOleControl,
                           &IID_IOleObject,
                           &IID_IPersistStreamInit,
                           &IID_IPersist,
                           &IID_ISupportErrorInfo,
                           &IID_IConnectionPointContainer,
                           &IID_ISpecifyPropertyPages,
                           &IID_IQuickActivate,
                           &IID_IPersistStorage,
                           &IID_IObjectSafety,
                           &IID_IDataObject,
                           &IID_IProvideClassInfo,
                           &IID_IProvideClassInfo2};
  for (const IID* iid : answered) {
    void* found = nullptr;
    // An assertion, because found is dereferenced on the next step.
    ASSERT_EQ(object->QueryInterface(*iid, &found), S_OK) << zcom_guid_text(*iid);
    void* identity = nullptr;
    ASSERT_EQ(static_cast<IUnknown*>(found)->QueryInterface(IID_IUnknown, &identity), S_OK);
    // COM compares objects by their IUnknown pointer, so each interface has to lead back to the
    // same one, whichever base it was reached through.
    EXPECT_EQ(identity, object) << zcom_guid_text(*iid);
    // Both references of each round are given back, otherwise the final Release below would not
    // reach 0.
    static_cast<IUnknown*>(identity)->Release();
    static_cast<IUnknown*>(found)->Release();
  }
  // Preset to a non-null value, to show that a refused query sets the result to null.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(object->QueryInterface(IID_IOleClientSite, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  IProvideClassInfo2* class_info = query<IProvideClassInfo2>(object);
  GUID source = IID_NULL;
  EXPECT_EQ(class_info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, kToyEvents);
  class_info->Release();
  IObjectSafety* safety = query<IObjectSafety>(object);
  DWORD supported = 0, enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA);
  EXPECT_EQ(enabled, supported);
  safety->Release();
  IOleObject* ole = query<IOleObject>(object);
  DWORD status = 0;
  EXPECT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  EXPECT_EQ(status, 131473u);
  EXPECT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, nullptr, nullptr), E_UNEXPECTED)
      << "no site to activate in";
  EXPECT_EQ(ole->DoVerb(7, nullptr, nullptr, 0, nullptr, nullptr), OLEOBJ_E_INVALIDVERB);
  ole->Release();

  ISupportErrorInfo* error_info = query<ISupportErrorInfo>(object);
  EXPECT_EQ(error_info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  error_info->Release();
  ISpecifyPropertyPages* pages = query<ISpecifyPropertyPages>(object);
  // The list starts out with a wrong count and pointer, so the empty answer must be written and
  // not merely left in place.
  CAUUID list{5, reinterpret_cast<GUID*>(1)};
  EXPECT_EQ(pages->GetPages(&list), S_OK);
  EXPECT_EQ(list.cElems, 0u);
  EXPECT_EQ(list.pElems, nullptr);
  pages->Release();
  IQuickActivate* quick = query<IQuickActivate>(object);
  EXPECT_EQ(quick->QuickActivate(nullptr), E_NOTIMPL);
  quick->Release();
  IPersistStorage* storage = query<IPersistStorage>(object);
  EXPECT_EQ(storage->InitNew(nullptr), E_NOTIMPL);
  storage->Release();
  IDataObject* data = query<IDataObject>(object);
  IStream* stream = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(data->GetData(1, &stream), E_NOTIMPL);
  EXPECT_EQ(stream, nullptr);
  data->Release();
  IOleInPlaceActiveObject* active = query<IOleInPlaceActiveObject>(object);
  EXPECT_EQ(active->TranslateAccelerator(nullptr), S_FALSE);
  active->Release();
  // This is the last reference: a result other than 0 means that a query above was not matched by
  // a Release.
  EXPECT_EQ(object->Release(), 0u);
}

// The extent set through IOleObject survives Save into a stream and Load
// into a new control.
TEST_F(Embedding, TheExtentSurvivesSaveAndLoad) {
  IOleObject* first = nullptr;
  // A second, separate control, so that the extent it reports can only have come through the
  // stream.
  IOleObject* second = nullptr;
  ASSERT_EQ(CoCreateInstance(kToyControl, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                             reinterpret_cast<void**>(&first)),
            S_OK);
  ASSERT_EQ(CoCreateInstance(kToyControl, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                             reinterpret_cast<void**>(&second)),
            S_OK);
  const SIZEL extent{2646, 1984};
  ASSERT_EQ(first->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
  EXPECT_EQ(first->SetExtent(2, &extent), DV_E_DVASPECT);
  IPersistStreamInit* saving = query<IPersistStreamInit>(first);
  IPersistStreamInit* loading = query<IPersistStreamInit>(second);
  // Setting the extent made the control dirty. Saving with TRUE clears that state, as the check
  // after Save shows.
  EXPECT_EQ(saving->IsDirty(), S_OK);
  IStream* stream = zcom_memory_stream();
  ASSERT_EQ(saving->Save(stream, TRUE), S_OK);
  EXPECT_EQ(saving->IsDirty(), S_FALSE);
  // InitNew runs first, so Load has to replace whatever state it set up.
  ASSERT_EQ(loading->InitNew(), S_OK);
  // No seek comes between Save and Load, so the memory stream must deliver what was written from
  // its beginning.
  ASSERT_EQ(loading->Load(stream), S_OK);
  SIZEL loaded{0, 0};
  ASSERT_EQ(second->GetExtent(DVASPECT_CONTENT, &loaded), S_OK);
  EXPECT_EQ(loaded.cx, 2646);
  EXPECT_EQ(loaded.cy, 1984);
  IViewObject2* view = query<IViewObject2>(second);
  SIZEL viewed{0, 0};
  // The view interface has to report the same extent as IOleObject, so the two must not keep
  // separate copies that drift apart.
  ASSERT_EQ(view->GetExtent(DVASPECT_CONTENT, -1, &viewed), S_OK);
  EXPECT_EQ(viewed.cx, 2646);
  view->Release();
  // Starts as the null id, so a GetClassID that succeeds without writing would fail the
  // comparison.
  CLSID clsid = IID_NULL;
  ASSERT_EQ(loading->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, kToyControl);
  stream->Release();
  saving->Release();
  loading->Release();
  first->Release();
  second->Release();
}

}  // namespace

/*
 * Exercises COM event delivery from a ticker object to its sinks. The fixture creates the ticker,
 * asks it for its connection point container and keeps the one point that fires the ticker's
 * events. Tests advise event recorders on that point, call tick through the script wrapper and
 * then look at what the recorders received. Cookies, enumeration and reference counts are checked
 * along the way, so references handed out by the interfaces are released by hand.
 */
#include <gtest/gtest.h>

#include "platform/zatl/Ticker.h"
#include "zscript/EventRecorder.h"

namespace {

using zscript::EventRecorder;
using zscript::Object;
using zscript::Value;

class ConnectionPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(zatl::CreatableObject<CTicker>::CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    ticker = Object(dispatch, false);
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(DIID_ITickerEvents, &point), S_OK);
    // The container was needed just to find the point, which carries a reference of its own until
    // TearDown.
    container->Release();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when an assertion in SetUp has failed, so the point may still
    // be null.
    if (point != nullptr) point->Release();
  }

  DWORD advise(EventRecorder* sink) {
    DWORD cookie = 0;
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
  }

  Object ticker;
  IConnectionPoint* point = nullptr;
};

TEST_F(ConnectionPoints, SinksReceiveEventsInAdviseOrderWithTheirArguments) {
  std::vector<int> order;
  EventRecorder* first = EventRecorder::create();
  EventRecorder* second = EventRecorder::create();
  first->on_event = [&](const zscript::RecordedEvent&) { order.push_back(1); };
  second->on_event = [&](const zscript::RecordedEvent&) { order.push_back(2); };
  // Cookies count up from 1, which leaves 0 free to mean no connection.
  EXPECT_EQ(advise(first), 1u);
  EXPECT_EQ(advise(second), 2u);
  Object::Answer answer = ticker.call("tick", {Value(5)});
  ASSERT_EQ(answer.hr, S_OK);
  EXPECT_EQ(answer.value.as<int32_t>(), S_OK) << "the last sink's result";
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  ASSERT_EQ(second->events().size(), 1u);
  const zscript::RecordedEvent& event = second->events()[0];
  EXPECT_EQ(event.dispid, 7);
  ASSERT_EQ(event.args.size(), 3u);
  EXPECT_EQ(event.args[0].as<int32_t>(), 5);
  EXPECT_EQ(event.args[1].as<double>(), 0.5);
  EXPECT_EQ(event.args[2].as<std::string>(), "t");
  first->Release();
  second->Release();
}

TEST_F(ConnectionPoints, AnUnadvisedSinkLeavesAnEmptySlot) {
  EventRecorder* first = EventRecorder::create();
  EventRecorder* second = EventRecorder::create();
  DWORD one = advise(first);
  DWORD two = advise(second);
  ASSERT_EQ(point->Unadvise(one), S_OK);
  EXPECT_EQ(point->Unadvise(one), CONNECT_E_NOCONNECTION) << "twice";
  EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(9), CONNECT_E_NOCONNECTION);
  EventRecorder* third = EventRecorder::create();
  EXPECT_EQ(advise(third), 3u) << "the empty slot is not reused";
  ticker.call("tick", {Value(1)});
  EXPECT_TRUE(first->events().empty());
  EXPECT_EQ(second->events().size(), 1u);
  EXPECT_EQ(third->events().size(), 1u);

  IEnumConnections* connections = nullptr;
  ASSERT_EQ(point->EnumConnections(&connections), S_OK);
  CONNECTDATA items[3] = {};
  ULONG fetched = 0;
  // Three are asked for and two are left, so the answer is S_FALSE. The empty slot is skipped, and
  // the cookies that come back are 2 and 3.
  EXPECT_EQ(connections->Next(3, items, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(items[0].dwCookie, two);
  EXPECT_EQ(items[1].dwCookie, 3u);
  // The enumerator hands out each sink with a reference that the caller has to release.
  for (ULONG i = 0; i < fetched; ++i) items[i].pUnk->Release();
  connections->Release();
  first->Release();
  second->Release();
  third->Release();
}

TEST_F(ConnectionPoints, ASinkMayCallBackAndUnadviseInsideTheFiring) {
  EventRecorder* sink = EventRecorder::create();
  DWORD cookie = advise(sink);
  int32_t seen = -1;
  // Unadvising here gives up the last reference to the sink while its own handler is running, so
  // the firing has to keep the sink alive until the call returns.
  sink->on_event = [&](const zscript::RecordedEvent&) {
    seen = ticker.get("ticks").value.as<int32_t>();
    point->Unadvise(cookie);  // drops the point's reference inside the call
  };
  sink->Release();  // the point holds the only reference now
  EXPECT_EQ(ticker.call("tick", {Value(2)}).hr, S_OK);
  // The tick was already counted when the event fired.
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(ticker.call("tick", {Value(3)}).value.as<int32_t>(), S_OK) << "no sink left";
}

TEST_F(ConnectionPoints, TheContainerFindsAndListsItsOnePoint) {
  IID iid = IID_NULL;
  ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, DIID_ITickerEvents);
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(point->GetConnectionPointContainer(&container), S_OK);
  // Starts as a non-null value to show that a failed search sets the pointer to null.
  IConnectionPoint* other = reinterpret_cast<IConnectionPoint*>(1);
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &other), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(other, nullptr);
  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* listed[2] = {};
  ULONG fetched = 0;
  EXPECT_EQ(points->Next(2, listed, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(listed[0], point);
  listed[0]->Release();
  points->Release();
  container->Release();
  DWORD cookie = 7;
  EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
}

}  // namespace

/*
 * Drives a listener list and then a location source through registering, removing and dispatching.
 * Each Probe writes its name and argument to a shared log and can change or re-dispatch its own
 * list from inside the callback, so the log's order shows whom a dispatch reached. For the source,
 * the tests supply a small subclass that sends its stored location when polled, and receivers
 * collect the latitudes they are told. Changes made inside a callback are expected to have no
 * effect, while the same changes made between dispatches do.
 */
#include "ListenerVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zgeo/Location.h"
#include "zgeo/LocationSource.h"
#include "zgeo/LocationSourceListener.h"

namespace {

// A listener that logs its name and, when told, changes the list it sits
// in from inside its callback.
struct Probe {
  // Brace initialisation fills the fields in this order, so Probe{"a", &log, &list} sets the name,
  // the log and the list and leaves the actions off.
  std::string name;
  std::vector<std::string>* log;
  // While this is null the probe only logs, since called() returns before it looks at the three
  // actions below.
  zcore::ListenerVector<Probe>* list = nullptr;
  Probe* add_inside = nullptr;
  Probe* remove_inside = nullptr;
  bool dispatch_inside = false;

  void called(int argument) {
    log->push_back(name + ":" + std::to_string(argument));
    if (!list) return;
    if (dispatch_inside) {
      // Cleared before the nested dispatch, which calls this same probe again; otherwise it would
      // recurse without end.
      dispatch_inside = false;
      // The added 100 marks entries of the inner round: an outer argument of 1 is logged as 101.
      list->call_all_listeners([](Probe* p, int a) { p->called(a); }, argument + 100);
    }
    if (add_inside) list->add_listener(add_inside);
    if (remove_inside) list->remove_listener(remove_inside);
  }
};

void dispatch(zcore::ListenerVector<Probe>& list, int argument) {
  list.call_all_listeners([](Probe* p, int a) { p->called(a); }, argument);
}

}  // namespace

TEST(ListenerVector, HoldsEachListenerOnceInRegistrationOrder) {
  std::vector<std::string> log;
  Probe a{"a", &log}, b{"b", &log}, c{"c", &log};
  zcore::ListenerVector<Probe> list;
  list.add_listener(&b);
  list.add_listener(&a);
  // The second add of b must neither give it another call nor move it behind a, and the null must
  // not be stored.
  list.add_listener(&b);
  list.add_listener(nullptr);
  list.add_listener(&c);
  dispatch(list, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1", "c:1"}));
  list.remove_listener(&a);
  Probe never{"never", &log};
  // Removing a probe that was never registered leaves the others in place.
  list.remove_listener(&never);
  log.clear();
  list.call_all_listeners([](Probe* p) { p->called(0); });
  EXPECT_EQ(log, (std::vector<std::string>{"b:0", "c:0"}));
}

TEST(ListenerVector, ChangesFromInsideACallbackAreIgnored) {
  std::vector<std::string> log;
  zcore::ListenerVector<Probe> list;
  Probe late{"late", &log};
  Probe a{"a", &log, &list};
  Probe b{"b", &log, &list};
  a.remove_inside = &a;  // removes itself
  a.add_inside = &late;
  b.remove_inside = &a;
  list.add_listener(&a);
  list.add_listener(&b);
  dispatch(list, 1);
  dispatch(list, 2);
  // Had a's self-removal counted, a:2 would be missing; had the add counted, an entry from late
  // would show up.
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2"}));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_FALSE(list.dispatching());
}

TEST(ListenerVector, ANestedDispatchKeepsTheOuterOneProtected) {
  std::vector<std::string> log;
  zcore::ListenerVector<Probe> list;
  Probe a{"a", &log, &list};
  Probe b{"b", &log, &list};
  a.dispatch_inside = true;
  b.remove_inside = &b;
  list.add_listener(&a);
  list.add_listener(&b);
  // Here a logs a:1 and starts the inner round with 101, in which b tries to remove itself; b
  // tries again when the outer round reaches it. A plain flag cleared at the end of the inner
  // round would let that second removal through.
  dispatch(list, 1);
  // The inner dispatch ran in full, and b's removal after it was still
  // inside the outer one.
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:101", "b:101", "b:1"}));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_FALSE(list.dispatching());
  b.remove_inside = nullptr;
  // No dispatch is running now, so the same removal takes effect.
  list.remove_listener(&b);
  EXPECT_EQ(list.size(), 1u);
}

namespace {

// A source that reports the positions it is given; the listener may
// remove itself inside its callback.
class TestSource : public zgeo::LocationSource {
 public:
  TestSource() : LocationSource(zgeo::ustring("test source")) {}
  bool enable() override {
    set_state(STATE_ENABLED);
    return true;
  }
  bool disable() override {
    set_state(STATE_DISABLED);
    return true;
  }
  const zgeo::Location& get_location() const override { return m_location; }
  zgeo::ErrorCode poll_source() override {
    call_all_listeners(m_location);
    return zgeo::ERR_OK;
  }
  // Only stores the position; listeners hear of it at the next poll_source().
  void move_to(const zgeo::GeoCoordinates& c) { m_location.set_coordinates(c); }

 private:
  zgeo::Location m_location;
};

struct Receiver : zgeo::LocationSourceListener {
  // Must be set before remove_self is, because the callback uses it without a null check.
  zgeo::LocationSource* source = nullptr;
  bool remove_self = false;
  std::vector<double> latitudes;
  void on_location_changed(const zgeo::Location& l) override {
    latitudes.push_back(l.get_coordinates().get_latitude());
    if (remove_self) source->remove_listener(this);
  }
};

// A source that keeps its listeners elsewhere.
class CountingSource : public TestSource {
 public:
  int added = 0, removed = 0;

 protected:
  // Counts without storing or calling the base, so a later poll has nobody to tell.
  void do_add_listener(zgeo::LocationSourceListener*) override { ++added; }
  void do_remove_listener(zgeo::LocationSourceListener*) override { ++removed; }
};

}  // namespace

TEST(LocationSource, StartsDisabledWithItsType) {
  TestSource source;
  EXPECT_EQ(source.get_state(), zgeo::LocationSource::STATE_DISABLED);
  EXPECT_EQ(source.get_state(), 1u);
  EXPECT_EQ(source.get_type(), zgeo::ustring("test source"));
  EXPECT_TRUE(source.enable());
  EXPECT_EQ(source.get_state(), zgeo::LocationSource::STATE_ENABLED);
}

TEST(LocationSource, TellsItsListeners) {
  TestSource source;
  Receiver once, self_removing;
  self_removing.source = &source;
  self_removing.remove_self = true;
  source.add_listener(&once);
  // The repeated add must not double the latitudes that are recorded below.
  source.add_listener(&once);
  source.add_listener(&self_removing);
  source.move_to(zgeo::GeoCoordinates(10, 0, 0));
  source.poll_source();
  source.move_to(zgeo::GeoCoordinates(20, 0, 0));
  source.poll_source();
  EXPECT_EQ(once.latitudes, (std::vector<double>{10, 20}));
  // The removal attempted during the first poll had no effect, so 20 arrived as well.
  EXPECT_EQ(self_removing.latitudes, (std::vector<double>{10, 20}));
  source.remove_listener(&self_removing);
  Receiver never;
  source.remove_listener(&never);
  source.poll_source();
  // The third poll sends 20 again to the listener that is left, giving it three entries while the
  // removed one stays at two.
  EXPECT_EQ(once.latitudes.size(), 3u);
  EXPECT_EQ(self_removing.latitudes.size(), 2u);
}

TEST(LocationSource, ListenersGoThroughTheOverridableHooks) {
  CountingSource source;
  Receiver r;
  source.add_listener(&r);
  source.remove_listener(&r);
  EXPECT_EQ(source.added, 1);
  EXPECT_EQ(source.removed, 1);
  source.poll_source();
  EXPECT_TRUE(r.latitudes.empty());
}

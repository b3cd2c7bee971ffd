/*
 * Exercises a traffic message made of two parts: plain fields and further events that belong to
 * one object, and a resolved body with table, country, names, element ids and points that copies
 * share through a use count. The tests go from the defaults through the validity window and
 * equality to copying, where set_body and clear give a message another body and leave the shared
 * one to its other holders. The last group refuses single allocations and checks what the message
 * still reads as afterwards. Tests of the current time depend on a clock installed for their
 * scope.
 */
#include "traffic/messages/TMCMessage.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/memory/Mem.h"
#include "common/time/Clock.h"

namespace {

using zcore::ElementId;
using zcore::GString;
using zcore::PackedGeoCoordinate;
using zcore::ScopedAllocFailure;
using zcore::TMCEvent;
using zcore::TMCMessage;
using zcore::TMCMessageBody;

// Gives a body with a name, an element id and two points, enough to make both resolution
// predicates false once it is set. The table number is a parameter so that tests can tell one body
// from another, and one non-zero aux word shows whether the aux words are carried over.
TMCMessageBody resolved_body(uint16_t table = 7) {
  TMCMessageBody body;
  body.names.push_back(GString(u"A 100"));
  body.element_ids.push_back(ElementId{0x35000004, 0x60004000});
  body.points.push_back(PackedGeoCoordinate{10, 20});
  body.points.push_back(PackedGeoCoordinate{30, 40});
  body.aux[2] = 9;
  body.table_number = table;
  body.country_code = 13;
  return body;
}

TEST(TMCMessageTest, DefaultsAreNoMessageWithAnEmptyBody) {
  const TMCMessage m;
  EXPECT_EQ(m.get_event_code(), 0);
  EXPECT_EQ(m.get_location_code(), 0);
  EXPECT_EQ(m.get_direction(), 0xFF);
  EXPECT_EQ(m.get_extent(), 0);
  EXPECT_EQ(m.aux_flag, 1);
  EXPECT_EQ(m.get_quantifier(), -1);
  EXPECT_EQ(m.get_start_time(), 0u);
  EXPECT_EQ(m.get_stop_time(), 0u);
  EXPECT_EQ(m.get_valid_from(), 0u);
  EXPECT_EQ(m.get_valid_until(), 0u);
  EXPECT_EQ(m.message_key, 0xFFFF);
  EXPECT_TRUE(m.get_further_events().empty());
  EXPECT_TRUE(m.has_body());
  // A fresh message already holds a body of its own, so table, country and lists can be read
  // without a set_body first.
  EXPECT_EQ(m.body_use_count(), 1u);
  EXPECT_EQ(m.get_table_number(), 0xFFFF);
  EXPECT_EQ(m.get_country_code(), 0xFF);
  for (uint32_t w : m.body().aux) EXPECT_EQ(w, 0u);
  EXPECT_TRUE(m.get_elements().empty());
  EXPECT_TRUE(m.get_points().empty());
  EXPECT_TRUE(m.needs_resolution());
  EXPECT_TRUE(m.wants_resolution());
  // Zero bounds count as unset: second 0 would lie inside a window from 0 to 0, yet the message is
  // not current then.
  EXPECT_FALSE(m.is_current_at(0));
  EXPECT_FALSE(m.is_current_at(100));
}

// One row of the window table; a start or stop of 0 means that time is not given.
struct WindowCase {
  uint32_t start, stop, now;
  bool current, started;
};

// valid_from 100, valid_until 200 throughout.
const WindowCase kWindowCases[] = {
    {0, 0, 99, false, false},   {0, 0, 100, true, true},     {0, 0, 200, true, true},
    {0, 0, 201, false, false},  {50, 0, 49, false, false},   {50, 0, 50, true, false},
    {50, 0, 99, true, false},   {150, 0, 99, false, false},  {150, 0, 100, true, true},
    {0, 150, 150, true, true},  {0, 150, 151, false, false}, {0, 250, 200, true, true},
    {0, 250, 201, false, false}, {0, 250, 250, false, false},
};

// Together the rows describe a window from the earlier of start and valid_from to the earlier of
// stop and valid_until, both ends included. Start 50 makes second 50 current but not yet started,
// since started also asks for valid_from 100. Start 150 delays nothing: second 100 is current and
// started. Stop 150 ends the window after 150, while stop 250 does not carry it past 200.
TEST(TMCMessageTest, ValidityWindow) {
  for (const WindowCase& c : kWindowCases) {
    TMCMessage m;
    m.valid_from = 100;
    m.valid_until = 200;
    m.start_time = c.start;
    m.stop_time = c.stop;
    // Names the row in a failure, because the rows share the same two expectation lines.
    SCOPED_TRACE(testing::Message() << "start " << c.start << " stop " << c.stop << " now " << c.now);
    EXPECT_EQ(m.is_current_at(c.now), c.current);
    EXPECT_EQ(m.has_started_at(c.now), c.started);
  }
}

// Either bound left at 0 rules the message out, even though 150 would lie between 0 and 200 in the
// first half.
TEST(TMCMessageTest, UnsetValidityIsNeverCurrent) {
  TMCMessage m;
  m.valid_until = 200;
  EXPECT_FALSE(m.is_current_at(150));
  m.valid_until = 0;
  m.valid_from = 100;
  EXPECT_FALSE(m.is_current_at(150));
}

TEST(TMCMessageTest, NowComesFromTheClockSeamInUnsignedSeconds) {
  // The second argument is UTC in milliseconds, so the clock stands at 150.999 s. The clock is
  // declared before the scope that installs it and therefore outlives it.
  zcore::ManualClock clock(0, 150'999);
  zcore::ScopedClock scope(clock);
  TMCMessage m;
  m.valid_from = 100;
  m.valid_until = 200;
  EXPECT_TRUE(m.is_current());
  // The early start opens the window ahead of valid_from 151, so second 150 is current.
  // has_started still measures against valid_from, and rounding the clock up to 151 would wrongly
  // make it true.
  m.start_time = 50;
  m.valid_from = 151;
  EXPECT_TRUE(m.is_current());
  EXPECT_FALSE(m.has_started());  // 150.999 s is second 150
  // Past 2038 the seconds no longer fit 31 bits; every comparison is unsigned.
  clock.set_utc_ms(int64_t{0xF0000000} * 1000);
  // With the start cleared, valid_from alone opens the window, and now, 0xF0000000, falls between
  // the two bounds below.
  m.start_time = 0;
  m.valid_from = 0xE0000000u;
  m.valid_until = 0xFFFFFFF0u;
  EXPECT_TRUE(m.is_current());
}

// One change applied to a copy of a message, and whether the copy must still compare equal. The
// change is a plain function pointer, so the lambdas in the table cannot capture anything.
struct EqualityCase {
  const char* what;
  void (*change)(TMCMessage&);
  bool equal;
};

// Equality rests on event, location, direction, key and table number; the rows marked true change
// other data. The country and resolution row passes table 0xFFFF, the default, so that only
// country and lists differ from the unchanged message.
const EqualityCase kEqualityCases[] = {
    {"quantifier", [](TMCMessage& m) { m.quantifier = 5; }, true},
    {"extent", [](TMCMessage& m) { m.extent = 4; }, true},
    {"times", [](TMCMessage& m) { m.start_time = 1; m.stop_time = 2; m.valid_from = 3; m.valid_until = 4; }, true},
    {"further events", [](TMCMessage& m) { m.further_events.push_back(TMCEvent{401, 2}); }, true},
    {"aux flag", [](TMCMessage& m) { m.aux_flag = 0; }, true},
    {"country and resolution", [](TMCMessage& m) { auto b = resolved_body(0xFFFF); m.set_body(b); }, true},
    {"event", [](TMCMessage& m) { m.event_code = 102; }, false},
    {"location", [](TMCMessage& m) { m.location_code = 12; }, false},
    {"direction", [](TMCMessage& m) { m.direction = 1; }, false},
    {"key", [](TMCMessage& m) { m.message_key = 3; }, false},
    {"table", [](TMCMessage& m) { m.set_body(resolved_body(8)); }, false},
};

TEST(TMCMessageTest, Equality) {
  for (const EqualityCase& c : kEqualityCases) {
    TMCMessage a;
    a.event_code = 101;
    a.location_code = 11;
    // The copy shares a's body at first. A row that calls set_body gives b another one and leaves
    // a's alone, so the table row compares 8 with 0xFFFF.
    TMCMessage b = a;
    c.change(b);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(a == b, c.equal);
    // Checked both ways round, since the comparison must be symmetric.
    EXPECT_EQ(b == a, c.equal);
  }
}

// The source fields are given values other than their defaults, aux_flag 0 instead of 1 for
// instance, so a field forgotten in the copy constructor would show up as its default.
TEST(TMCMessageTest, CopyCopiesFieldsAndFurtherEventsAndSharesTheBody) {
  TMCMessage a;
  a.event_code = 401;
  a.location_code = 12345;
  a.direction = 1;
  a.extent = 3;
  a.aux_flag = 0;
  a.quantifier = 12;
  a.start_time = 1;
  a.stop_time = 2;
  a.valid_from = 3;
  a.valid_until = 4;
  a.message_key = 77;
  a.further_events.push_back(TMCEvent{2, 5});
  const TMCMessage b(a);
  EXPECT_EQ(b.get_event_code(), 401);
  EXPECT_EQ(b.get_location_code(), 12345);
  EXPECT_EQ(b.get_direction(), 1);
  EXPECT_EQ(b.get_extent(), 3);
  EXPECT_EQ(b.aux_flag, 0);
  EXPECT_EQ(b.get_quantifier(), 12);
  EXPECT_EQ(b.get_start_time(), 1u);
  EXPECT_EQ(b.get_stop_time(), 2u);
  EXPECT_EQ(b.get_valid_from(), 3u);
  EXPECT_EQ(b.get_valid_until(), 4u);
  EXPECT_EQ(b.message_key, 77);
  ASSERT_EQ(b.get_further_events().size(), 1u);
  EXPECT_EQ(b.get_further_events()[0].get_code(), 2);
  EXPECT_EQ(b.get_further_events()[0].get_quantifier(), 5);
  // The further events are this copy's own; the body is shared.
  EXPECT_NE(b.get_further_events().data(), a.get_further_events().data());
  EXPECT_EQ(&b.body(), &a.body());
  EXPECT_EQ(a.body_use_count(), 2u);
}

// set_body replaces the body of one message instead of writing into the shared one. Messages
// copied earlier therefore stay unresolved, and only those copied afterwards see the result.
TEST(TMCMessageTest, ResolutionReachesLaterCopiesOnly) {
  TMCMessage first;
  TMCMessage before;
  before = first;
  // The assignment gave up the default body that before was created with and joined the one of
  // first.
  EXPECT_EQ(first.body_use_count(), 2u);
  ASSERT_EQ(first.set_body(resolved_body()), 0);
  EXPECT_EQ(before.body_use_count(), 1u);  // keeps the old body alive alone
  EXPECT_TRUE(before.needs_resolution());
  EXPECT_EQ(before.get_table_number(), 0xFFFF);

  EXPECT_FALSE(first.needs_resolution());
  EXPECT_FALSE(first.wants_resolution());
  EXPECT_EQ(first.get_table_number(), 7);
  EXPECT_EQ(first.get_country_code(), 13);
  EXPECT_EQ(first.body().aux[2], 9u);
  ASSERT_EQ(first.get_points().size(), 2u);
  EXPECT_EQ(first.get_points()[1], (PackedGeoCoordinate{30, 40}));
  EXPECT_EQ(first.get_elements()[0], (ElementId{0x35000004, 0x60004000}));

  const TMCMessage after(first);
  TMCMessage assigned;
  assigned = first;
  // The cast gives both list entries the type const TMCMessage*; without it the braced list has no
  // single element type to deduce.
  for (const TMCMessage* m : {&after, static_cast<const TMCMessage*>(&assigned)}) {
    EXPECT_EQ(m->get_points().data(), first.get_points().data());
    EXPECT_EQ(m->get_elements().data(), first.get_elements().data());
    EXPECT_EQ(&m->get_names(), &first.get_names());
  }
  // The holders are first, after and assigned; before still has the old body.
  EXPECT_EQ(first.body_use_count(), 3u);
}

// The lists are copied into storage of the message's own, while a name's string value is shared
// between the two GString objects.
TEST(TMCMessageTest, SetBodyCopiesDeeplyButSharesNameValues) {
  TMCMessageBody source = resolved_body();
  TMCMessage m;
  ASSERT_EQ(m.set_body(source), 0);
  EXPECT_EQ(m.body_use_count(), 1u);
  EXPECT_NE(m.get_points().data(), source.points.data());
  EXPECT_NE(m.get_elements().data(), source.element_ids.data());
  EXPECT_TRUE(m.get_names()[0].shares_value_with(source.names[0]));
  // Changing the source after the call shows that the message does not read through to it.
  source.points[0] = PackedGeoCoordinate{1, 1};
  EXPECT_EQ(m.get_points()[0], (PackedGeoCoordinate{10, 20}));
}

// The two predicates differ for a body that is only partly filled. Names alone satisfy neither; an
// element id alone ends needs_resolution, while wants_resolution still holds.
TEST(TMCMessageTest, NamesOnlyStillWantResolution) {
  TMCMessageBody body;
  body.names.push_back(GString(u"B 2"));
  TMCMessage m;
  m.set_body(body);
  EXPECT_TRUE(m.needs_resolution());
  EXPECT_TRUE(m.wants_resolution());
  body.names.clear();
  body.element_ids.push_back(ElementId{1, 2});
  m.set_body(body);
  EXPECT_FALSE(m.needs_resolution());
  EXPECT_TRUE(m.wants_resolution());
}

TEST(TMCMessageTest, SelfAssignmentAndAssignmentFromASharerAreHarmless) {
  TMCMessage m;
  m.set_body(resolved_body());
  m.further_events.push_back(TMCEvent{2, 1});
  TMCMessage& alias = m;
  // The body has a single holder here, so an assignment that released the old body before taking
  // hold of the new one would destroy what it is about to share. The further events would be lost
  // likewise if they were cleared before being copied.
  m = alias;
  EXPECT_EQ(m.body_use_count(), 1u);
  EXPECT_EQ(m.get_points().size(), 2u);
  EXPECT_EQ(m.get_further_events().size(), 1u);

  TMCMessage sharer(m);
  m = sharer;
  // Still two holders: the reference given up and the one taken are to the same body, so the count
  // must neither grow nor shrink.
  EXPECT_EQ(m.body_use_count(), 2u);
  EXPECT_EQ(m.get_points().size(), 2u);
}

// clear moves the message to a new default body. Emptying the shared one in place would wipe the
// points that keeper still shows.
TEST(TMCMessageTest, ClearTakesAFreshBodyAndLeavesSharersAlone) {
  TMCMessage m;
  m.event_code = 401;
  m.further_events.push_back(TMCEvent{2, 1});
  m.set_body(resolved_body());
  const TMCMessage keeper(m);
  m.clear();
  EXPECT_EQ(m.get_event_code(), 0);
  EXPECT_TRUE(m.get_further_events().empty());
  EXPECT_TRUE(m.needs_resolution());
  EXPECT_EQ(m.body_use_count(), 1u);
  EXPECT_EQ(keeper.body_use_count(), 1u);
  EXPECT_EQ(keeper.get_points().size(), 2u);
}

// Out of memory: allocation 0 is the body, 1 its count.
TEST(TMCMessageTest, OutOfMemoryInTheConstructorLeavesAMessageWithoutBody) {
  // The index counts allocations from the moment the guard is set up. With 1 the body has already
  // been allocated when its count fails, and the message must still end without a body rather than
  // with an uncounted one.
  for (uint64_t failing : {0u, 1u}) {
    SCOPED_TRACE(failing);
    // The optional has room for the message inside itself, so emplace can construct it under the
    // guard without an allocation of its own, and the message outlives the guard.
    std::optional<TMCMessage> m;
    {
      ScopedAllocFailure refuse(failing, 1);
      m.emplace();
    }
    EXPECT_FALSE(m->has_body());
    EXPECT_EQ(m->body_use_count(), 0u);
    // Reads as the default body.
    EXPECT_EQ(m->get_table_number(), 0xFFFF);
    EXPECT_EQ(m->get_country_code(), 0xFF);
    EXPECT_TRUE(m->get_points().empty());
    EXPECT_TRUE(m->needs_resolution());
    // Copies and assignments of a message without body stay without body.
    TMCMessage copy(*m);
    EXPECT_FALSE(copy.has_body());
    TMCMessage other;
    other = *m;
    EXPECT_FALSE(other.has_body());
    // A later set_body gives it one.
    EXPECT_EQ(m->set_body(resolved_body()), 0);
    EXPECT_EQ(m->get_table_number(), 7);
  }
}

// Unlike set_body, clear does not hold on to the old body when no new one can be had: the fields
// are reset and the table reads 0xFFFF instead of 7.
TEST(TMCMessageTest, OutOfMemoryInClearLeavesAMessageWithoutBody) {
  TMCMessage m;
  m.event_code = 401;
  m.set_body(resolved_body());
  {
    ScopedAllocFailure refuse(0);
    m.clear();
  }
  EXPECT_FALSE(m.has_body());
  EXPECT_EQ(m.get_event_code(), 0);
  EXPECT_EQ(m.get_table_number(), 0xFFFF);
}

// The replacement has to be complete before the old body is given up. A failure at whichever step
// returns -1 and leaves table number, use count and even the address of the points as they were.
TEST(TMCMessageTest, OutOfMemoryInSetBodyKeepsThePreviousBody) {
  // Built outside the guard, so its own allocations do not shift the indices.
  const TMCMessageBody source = resolved_body(9);
  // Allocations of set_body: the body, then its vectors' copies (names,
  // ids, points), then the count.
  for (uint64_t failing = 0; failing < 5; ++failing) {
    SCOPED_TRACE(failing);
    TMCMessage m;
    m.set_body(resolved_body(7));
    const PackedGeoCoordinate* points = m.get_points().data();
    {
      ScopedAllocFailure refuse(failing, 1);
      EXPECT_EQ(m.set_body(source), -1);
    }
    EXPECT_EQ(m.get_table_number(), 7);
    EXPECT_EQ(m.get_points().data(), points);
    EXPECT_EQ(m.body_use_count(), 1u);
  }
  TMCMessage m;
  {
    // Index 5 lies just past the five allocations, so the call succeeds, which confirms that the
    // loop above reaches the last of them.
    ScopedAllocFailure refuse(5, 1);
    EXPECT_EQ(m.set_body(source), 0);
  }
  EXPECT_EQ(m.get_table_number(), 9);
}

}  // namespace

// The arguments are country, table, location, direction and extent in that order. Country and
// table go into the message's body, which has no lists yet, so the message still needs resolution.
TEST(TMCMessageTest, AtLocationFillsTheKeyAndLeavesTheRest) {
  const zcore::TMCMessage m = zcore::TMCMessage::at_location(13, 1, 12767, 1, 2);
  EXPECT_EQ(m.get_country_code(), 13u);
  EXPECT_EQ(m.get_table_number(), 1u);
  EXPECT_EQ(m.get_location_code(), 12767u);
  EXPECT_EQ(m.get_direction(), 1u);
  EXPECT_EQ(m.get_extent(), 2u);
  EXPECT_EQ(m.get_event_code(), 0u);
  EXPECT_EQ(m.get_quantifier(), -1);
  EXPECT_TRUE(m.needs_resolution());
  EXPECT_EQ(m.body_use_count(), 1u);
}

/*
 * Checks how a record of place texts stores, compares and copies its slots, and how a location
 * carries such a record along with position, speed, course and time. A slot that was never filled
 * differs from one holding an empty text, although has() answers false for both. Copies must own
 * their texts, and a copy that runs out of memory must leave the target as it was. The failure
 * tests make chosen allocations fail within a scope, then look at what the record still holds.
 */
#include "zgeo/LocationInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "api/FailingNew.h"
#include "zgeo/Location.h"

using zgeo::GeoCoordinates;
using zgeo::Location;
using zgeo::LocationInfo;
using zgeo::ustring;

namespace {

// Casts a raw number, so the tests can reach slot 19, which has no meaning, and numbers past the
// table such as 25.
LocationInfo::Field field(uint32_t n) { return static_cast<LocationInfo::Field>(n); }

// A record with a distinct text in every slot.
LocationInfo full_record() {
  LocationInfo info;
  // Each text names its slot, so a text copied to the wrong place would break the comparison.
  for (uint32_t f = 0; f < LocationInfo::SLOTS; ++f) info.set(field(f), ustring(("slot " + std::to_string(f)).c_str()));
  return info;
}

}  // namespace

TEST(LocationInfo, EmptySlotAndEmptyTextDiffer) {
  const LocationInfo empty;
  // Runs past the last slot on purpose, so out-of-range numbers are asked for as well.
  for (uint32_t f = 0; f < 25; ++f) EXPECT_FALSE(empty.has(field(f))) << f;
  LocationInfo street;
  street.set(LocationInfo::STREET, ustring(""));
  EXPECT_FALSE(street.has(LocationInfo::STREET));
  // Only the comparison and get() reveal the empty text; has() cannot tell the two records apart.
  EXPECT_NE(street, empty);
  EXPECT_EQ(street.get(LocationInfo::STREET), ustring(""));
  EXPECT_EQ(empty.get(LocationInfo::STREET).c_str(), nullptr);
  street.set(LocationInfo::STREET, ustring("Ringstrasse"));
  EXPECT_TRUE(street.has(LocationInfo::STREET));
  EXPECT_EQ(street.get(LocationInfo::STREET), ustring("Ringstrasse"));
}

TEST(LocationInfo, FieldsBeyondTheTableAreIgnored) {
  LocationInfo info;
  info.set(field(25), ustring("x"));
  // 20 is the first number past the table; 25 lies further out.
  info.set(field(20), ustring("x"));
  EXPECT_EQ(info, LocationInfo());
  EXPECT_FALSE(info.has(field(25)));
  EXPECT_TRUE(info.get(field(25)).empty());
  EXPECT_EQ(info.get(field(25)).c_str(), nullptr);
  // Slot 19 exists, without a meaning.
  info.set(field(19), ustring("nineteen"));
  EXPECT_TRUE(info.has(field(19)));
  // Empty slots and fields out of range all read the same shared text.
  EXPECT_EQ(&info.get(field(25)), &LocationInfo().get(LocationInfo::CITY));
}

TEST(LocationInfo, AddressConstructorSetsItsSixFields) {
  const LocationInfo info(ustring("AUT"), ustring("Wien"), ustring(""), ustring("1010"), ustring("Ring"),
                          ustring());
  EXPECT_EQ(info.get(LocationInfo::COUNTRY), ustring("AUT"));
  EXPECT_EQ(info.get(LocationInfo::CITY), ustring("Wien"));
  EXPECT_EQ(info.get(LocationInfo::POSTAL_CODE), ustring("1010"));
  EXPECT_EQ(info.get(LocationInfo::STREET), ustring("Ring"));
  EXPECT_FALSE(info.has(LocationInfo::DISTRICT));
  LocationInfo by_set;
  by_set.set(LocationInfo::COUNTRY, ustring("AUT"));
  by_set.set(LocationInfo::CITY, ustring("Wien"));
  by_set.set(LocationInfo::DISTRICT, ustring(""));
  by_set.set(LocationInfo::POSTAL_CODE, ustring("1010"));
  by_set.set(LocationInfo::STREET, ustring("Ring"));
  by_set.set(LocationInfo::HOUSE_NUMBER, ustring());
  EXPECT_EQ(info, by_set);
  // An empty argument still fills its slot.
  by_set.set(LocationInfo::DISTRICT, ustring());
  // The district went from ustring("") to ustring(), and those two do not compare equal.
  EXPECT_NE(info, by_set);
}

TEST(LocationInfo, CopiesAreDeep) {
  const LocationInfo source = full_record();
  const LocationInfo copy(source);
  EXPECT_EQ(copy, source);
  LocationInfo assigned;
  // One slot is filled beforehand, so the assignment has to replace a text as well as fill empty
  // slots.
  assigned.set(LocationInfo::PLACE_URL, ustring("old"));
  assigned = source;
  EXPECT_EQ(assigned, source);
  for (uint32_t f = 0; f < LocationInfo::SLOTS; ++f) {
    // Both the text object and its character storage must be separate; sharing either would tie
    // the copy to the source's lifetime.
    EXPECT_NE(&copy.get(field(f)), &source.get(field(f))) << f;
    EXPECT_NE(copy.get(field(f)).c_str(), source.get(field(f)).c_str()) << f;
    EXPECT_NE(&assigned.get(field(f)), &source.get(field(f))) << f;
  }
  const ustring* before = &assigned.get(LocationInfo::CITY);
  const LocationInfo& itself = assigned;  // assignment to itself
  assigned = itself;
  // The unchanged address shows that self-assignment did not rebuild the slot.
  EXPECT_EQ(&assigned.get(LocationInfo::CITY), before);
  EXPECT_EQ(assigned, source);
}

TEST(LocationInfo, FailedCopyLeavesTheTargetUnchanged) {
  const LocationInfo source = full_record();
  LocationInfo target;
  target.set(LocationInfo::CITY, ustring("kept"));
  const LocationInfo before(target);
  // Fail each allocation of the copy in turn: the target keeps its text.
  uint64_t n = 0;
  // Allocations count from 0. If a copy needs 40, the rounds n = 0 to 39 each hit one of them, and
  // n = 40 is never reached, so that round completes and ends the loop.
  for (;; ++n) {
    bool complete = false;
    {
      zgeo_test::ScopedFailingNew fail(n, 1);
      target = source;
      // Read while the failing scope is alive, but judged after it closes, so the comparison and
      // its message can allocate normally.
      complete = fail.allocations_seen() <= n;
    }
    if (complete) break;
    ASSERT_EQ(target, before) << "allocation " << n;
  }
  EXPECT_GE(n, 40u);  // 20 text objects and 20 arrays
  EXPECT_EQ(target, source);
  // The same in a copy construction: nothing or everything.
  {
    // Allocation 7 falls in the middle of the copy, after some slots have been duplicated; none of
    // them may remain.
    zgeo_test::ScopedFailingNew fail(7, 1);
    const LocationInfo copy(source);
    EXPECT_EQ(copy, LocationInfo());
  }
  // A slot whose copy fails keeps its old text.
  const ustring replacement(u"new text");
  {
    // The replacement was built before this scope, so only the copying done by set() can fail.
    zgeo_test::ScopedFailingNew fail(0);
    target.set(LocationInfo::CITY, replacement);
  }
  // The loop above ended with a full copy of the source, so CITY, which is slot 4, holds that
  // text.
  EXPECT_EQ(target.get(LocationInfo::CITY), ustring("slot 4"));
}

TEST(Location, DefaultsAndSetters) {
  Location l;
  EXPECT_FALSE(l.is_valid());
  EXPECT_EQ(l.get_speed_m_s(), 0.0);
  EXPECT_EQ(l.get_course_deg(), 0.0);
  EXPECT_EQ(l.get_timestamp(), 0u);
  EXPECT_EQ(l.get_info(), LocationInfo());
  l.set_coordinates(GeoCoordinates(48.2, 16.37, 170));
  // These values would not survive tidying: a course reduced to one turn would read 5 instead of
  // 725.
  l.set_speed_m_s(-3.5);
  l.set_course_deg(725.0);
  l.set_timestamp(0xFFFFFFFFFFFFFFFFull);
  l.get_info().set(LocationInfo::PLACE_NAME, ustring("Oper"));
  EXPECT_TRUE(l.is_valid());
  // Stored as given: nothing clamped or converted.
  EXPECT_EQ(l.get_speed_m_s(), -3.5);
  EXPECT_EQ(l.get_course_deg(), 725.0);
  EXPECT_EQ(l.get_timestamp(), 0xFFFFFFFFFFFFFFFFull);
  const Location copy(l);
  EXPECT_EQ(copy.get_coordinates(), GeoCoordinates(48.2, 16.37, 170));
  EXPECT_EQ(copy.get_info().get(LocationInfo::PLACE_NAME), ustring("Oper"));
  EXPECT_NE(&copy.get_info().get(LocationInfo::PLACE_NAME), &l.get_info().get(LocationInfo::PLACE_NAME));
  const Location made(GeoCoordinates(1, 2, 3), full_record());
  EXPECT_EQ(made.get_info(), full_record());
  // This constructor takes only position and record, so the speed keeps its default.
  EXPECT_EQ(made.get_speed_m_s(), 0.0);
  Location set;
  set.set_info(made.get_info());
  EXPECT_EQ(set.get_info(), full_record());
}

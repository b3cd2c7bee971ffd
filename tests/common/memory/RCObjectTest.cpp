/*
 * Follows the reference count of an RCObject, first by hand and then through RCPtr, which adds a
 * reference when it takes an object and drops it when it lets go. Tracked adds one to an outside
 * counter in its destructor, so the tests can see when objects die and how many.
 */
#include "common/memory/RCObject.h"

#include <gtest/gtest.h>

using namespace zcore;

namespace {

struct Tracked : RCObject {
  explicit Tracked(int* deaths, int v = 0) : deaths(deaths), value(v) {}
  // A copy reports to the same counter as its source, so deaths adds up clones as well.
  Tracked(const Tracked& o) : RCObject(o), deaths(o.deaths), value(o.value) {}
  ~Tracked() override { ++*deaths; }
  int* deaths;
  int value;
};

}  // namespace

TEST(RCObject, StartsUnownedShareableWithoutLock) {
  int deaths = 0;
  Tracked* t = new Tracked(&deaths);
  EXPECT_EQ(t->reference_count(), 0);
  EXPECT_TRUE(t->is_shareable());
  EXPECT_FALSE(t->is_shared());
  EXPECT_FALSE(t->is_thread_safe());
  // No reference was added, so no release will delete the object and the test has to.
  delete t;
}

TEST(RCObject, LastReleaseDeletes) {
  for (bool locked : {false, true}) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    if (locked) t->make_thread_safe();
    EXPECT_EQ(t->is_thread_safe(), locked);
    t->add_reference();
    t->add_reference();
    EXPECT_TRUE(t->is_shared());
    t->remove_reference();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(t->reference_count(), 1);
    t->remove_reference();
    EXPECT_EQ(deaths, 1);
  }
}

TEST(RCObject, MakeThreadSafeIsIdempotent) {
  int deaths = 0;
  Tracked* t = new Tracked(&deaths);
  t->make_thread_safe();
  t->make_thread_safe();
  EXPECT_TRUE(t->is_thread_safe());
  delete t;
}

TEST(RCPtr, SharesAndReleases) {
  int deaths = 0;
  {
    RCPtr<Tracked> a(new Tracked(&deaths, 5));
    EXPECT_EQ(a->reference_count(), 1);
    RCPtr<Tracked> b(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->reference_count(), 2);
    const RCPtr<Tracked>& alias = b;
    b = alias;  // same pointee: no count changes
    EXPECT_EQ(a->reference_count(), 2);
    RCPtr<Tracked> c;
    c = a;
    EXPECT_EQ(a->reference_count(), 3);
    // Assigning an empty pointer drops c's reference, taking the count from 3 to 2.
    c = RCPtr<Tracked>();
    EXPECT_EQ(a->reference_count(), 2);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(RCPtr, UnshareableValueIsCopiedNotShared) {
  int deaths = 0;
  {
    RCPtr<Tracked> owner(new Tracked(&deaths, 9));
    owner->mark_unshareable();
    RCPtr<Tracked> copy(owner);
    EXPECT_NE(copy.get(), owner.get());
    EXPECT_EQ(copy->value, 9);
    EXPECT_EQ(copy->reference_count(), 1);
    EXPECT_TRUE(copy->is_shareable());
    EXPECT_EQ(owner->reference_count(), 1);
    RCPtr<Tracked> assigned;
    assigned = owner;
    EXPECT_NE(assigned.get(), owner.get());
    EXPECT_EQ(owner->reference_count(), 1);
  }
  // owner, copy and assigned each held an object of their own, hence three deaths from one
  // explicit new.
  EXPECT_EQ(deaths, 3);
}

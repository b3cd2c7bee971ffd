#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "positioning/MatchNetwork.h"
#include "positioning/matching/MMRules.h"
#include "positioning/matching/RivalHysteresis.h"

namespace zgeo_test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A polyline source that cannot read any polyline.
class UnreadablePolylines : public zcore::RoadPolylineSource {
 public:
  zcore::Status get_points(const zcore::ElementId&, zcore::GVector<zcore::PackedGeoCoordinate>&) override {
    return zcore::kPolylineUnreadable;
  }
};

using MatchFixTest = MatchNetworkTest;

TEST_F(MatchFixTest, FirstFixWithNoRoadNearIsOffRoadWithTheCourseAsHeading) {
  struct Row {
    double course;
    int32_t heading;
  };
  for (const Row& row : {Row{1.0, 81}, Row{kSouth, 256}, Row{7.0, 0}, Row{kNaN, 0}, Row{-kInf, 0}}) {
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
    uint32_t changed = 0;
    ASSERT_EQ(match(fix(-300, -300, 10.0, row.course), &changed), zcore::kOk);
    EXPECT_EQ(changed, 1u);
    const zpos::MMCandidate* m = engine->current_match();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->has_element());
    EXPECT_EQ(metres_from(at(-300, -300)), 0u);
    EXPECT_EQ(engine->heading(), row.heading) << row.course;
    EXPECT_EQ(engine->candidate_list().candidates().size(), 1u);
    const zcore::GRoadElement* element = nullptr;
    uint16_t segment = 0;
    EXPECT_FALSE(engine->get_matched_element(element, segment));
  }
}

TEST_F(MatchFixTest, TwoWaySegmentGivesTwoCandidatesAndTheCoursePicksOne) {
  ASSERT_EQ(match(fix(100, 5, 10.0, kEast)), zcore::kOk);
  // A1 and B within 60 m, each open both ways; no off-road candidate.
  const auto& candidates = engine->candidate_list().candidates();
  ASSERT_EQ(candidates.size(), 4u);
  uint32_t on_a1 = 0;
  for (const zpos::MMCandidate& c : candidates) {
    ASSERT_TRUE(c.has_element());
    if (c.element->id == a1()) on_a1 |= 1u << c.direction();
  }
  EXPECT_EQ(on_a1, 6u);  // directions 1 and 2
  EXPECT_TRUE(matched_on(a1(), 1));
  EXPECT_LE(metres_from(at(100, 0)), 1u);
  EXPECT_EQ(engine->heading(), 128);
  // The matched record is the full one, with its name and speed.
  const zcore::GRoadElement* element = nullptr;
  uint16_t segment = 9;
  ASSERT_TRUE(engine->get_matched_element(element, segment));
  EXPECT_EQ(segment, 0u);
  zcore::GString name;
  element->display_name(name);
  EXPECT_EQ(std::u16string(name.c_str()), u"Main St");
  EXPECT_EQ(element->average_speed, 14u);

  engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
  ASSERT_EQ(match(fix(100, 5, 10.0, kWest)), zcore::kOk);
  EXPECT_TRUE(matched_on(a1(), 2));
  EXPECT_EQ(engine->heading(), 384);
}

TEST_F(MatchFixTest, OneWayStreetGivesOneCandidateWhateverTheCourse) {
  for (double course : {kEast, kWest}) {
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
    ASSERT_EQ(match(fix(150, -495, 10.0, course)), zcore::kOk);
    EXPECT_EQ(engine->candidate_list().candidates().size(), 1u);
    EXPECT_TRUE(matched_on(d(), 1)) << course;
  }
}

TEST_F(MatchFixTest, StationaryFilterAtWalkingSpeed) {
  ASSERT_EQ(match(fix(100, 5, 1.0)), zcore::kOk);
  const zcore::PackedGeoCoordinate first = engine->last_accepted_point();
  EXPECT_EQ(first, at(100, 5));
  uint32_t changed = 9;
  // 15 m on: not a move; the cached area is there, so nothing is matched.
  ASSERT_EQ(match(fix(115, 5, 1.0), &changed), zcore::kOk);
  EXPECT_EQ(changed, 0u);
  EXPECT_EQ(engine->last_accepted_point(), first);
  EXPECT_LE(metres_from(at(100, 0)), 1u);
  // 25 m from the accepted point: a move, matched.
  ASSERT_EQ(match(fix(125, 5, 1.0), &changed), zcore::kOk);
  EXPECT_EQ(changed, 1u);
  EXPECT_EQ(engine->last_accepted_point(), at(125, 5));
  EXPECT_LE(metres_from(at(125, 0)), 1u);
  // At walking speed and above every fix is a move.
  ASSERT_EQ(match(fix(130, 5, 1.4), &changed), zcore::kOk);
  EXPECT_EQ(changed, 1u);
  // A NaN speed does not compare, so it counts as moving.
  ASSERT_EQ(match(fix(131, 5, kNaN), &changed), zcore::kOk);
  EXPECT_EQ(changed, 1u);
}

TEST_F(MatchFixTest, StillFixWithoutCachedAreaIsMatchedAgain) {
  // Off road the area is zeroed after each fix, so a still fix is matched.
  ASSERT_EQ(match(fix(-300, -300, 1.0)), zcore::kOk);
  EXPECT_FALSE(engine->candidate_list().has_cached_area());
  uint32_t changed = 9;
  ASSERT_EQ(match(fix(-290, -300, 1.0, 2.0), &changed), zcore::kOk);
  EXPECT_EQ(changed, 0u);
  EXPECT_EQ(metres_from(at(-290, -300)), 0u);  // matched at the new fix
  EXPECT_EQ(engine->heading(), 162);
}

TEST_F(MatchFixTest, OptionBit4DecidesWhetherTheFixCompetes) {
  struct Row {
    uint32_t flags;
    double east, north;
    uint32_t candidates;
    bool off_road_present;
  };
  const Row rows[] = {
      {0x3D, 100, 5, 4, false},    // bit set, roads near: no off-road candidate
      {0x39, 100, 5, 5, true},     // bit clear: it always competes
      {0x3D, -300, -300, 1, true},  // bit set, no road: it is the only one
      {0x39, -300, -300, 1, true},
  };
  for (const Row& row : rows) {
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
    engine->set_flags(row.flags);
    ASSERT_EQ(match(fix(row.east, row.north)), zcore::kOk);
    const auto& candidates = engine->candidate_list().candidates();
    EXPECT_EQ(candidates.size(), row.candidates) << row.flags;
    bool off_road = false;
    for (const zpos::MMCandidate& c : candidates) off_road |= !c.has_element();
    EXPECT_EQ(off_road, row.off_road_present);
  }
  // Competing, the fix loses to the road: OnStreetMMRule gives it 0.
  engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
  engine->set_flags(0x39);
  ASSERT_EQ(match(fix(100, 5)), zcore::kOk);
  EXPECT_TRUE(matched_on(a1(), 1));
}

TEST_F(MatchFixTest, DoublingOnlyWhenTwiceTheAccuracyExceedsTheLimit) {
  struct Row {
    double accuracy;
    int32_t total;  // the match on A1 about 5 m off: -1 + 100 (x 2 when doubling) + 0 + 0 + 0
  };
  for (const Row& row : {Row{1.0, 99}, Row{25.0, 99}, Row{25.5, 199}, Row{50.0, 199}}) {
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
    ASSERT_EQ(match(fix(100, 5, 10.0, kEast, row.accuracy)), zcore::kOk);
    ASSERT_TRUE(matched_on(a1(), 1));
    EXPECT_EQ(engine->current_match()->total, row.total) << row.accuracy;
  }
}

TEST_F(MatchFixTest, NaNAndInfiniteCourseAndSpeed) {
  struct Row {
    const char* what;
    double speed, course;
    uint32_t direction;  // of the match on A1
  };
  const Row rows[] = {
      {"west", 10.0, kWest, 2},
      {"NaN course: unknown, vector order", 10.0, kNaN, 1},
      {"infinite course: unknown", 10.0, kInf, 1},
      {"minus infinite course: unknown", 10.0, -kInf, 1},
      {"NaN speed: the course still counts", kNaN, kWest, 2},
      {"infinite speed", kInf, kWest, 2},
      {"slow: the course does not count", 1.0, kWest, 1},
  };
  for (const Row& row : rows) {
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
    ASSERT_EQ(match(fix(100, 5, row.speed, row.course)), zcore::kOk) << row.what;
    EXPECT_TRUE(matched_on(a1(), row.direction)) << row.what;
  }
}

TEST_F(MatchFixTest, CachedAreaIsReusedInsideAndZeroedWithoutCandidates) {
  ASSERT_EQ(match(fix(100, 5)), zcore::kOk);
  zpos::MMCandidateList& list = engine->candidate_list();
  EXPECT_TRUE(list.has_cached_area());
  EXPECT_EQ(list.area_loads(), 1u);
  ASSERT_EQ(match(fix(140, 5)), zcore::kOk);
  EXPECT_EQ(list.area_loads(), 1u);  // the search box lies inside
  // No candidate from the cached elements (the box still lies inside): the
  // area is zeroed (the route would be the fallback), so the next fix loads
  // again, even back near the road.
  ASSERT_EQ(match(fix(-300, -300)), zcore::kOk);
  EXPECT_FALSE(list.has_cached_area());
  EXPECT_EQ(list.area_loads(), 1u);
  ASSERT_EQ(match(fix(150, 5)), zcore::kOk);
  EXPECT_EQ(list.area_loads(), 2u);
  EXPECT_TRUE(list.has_cached_area());
  EXPECT_TRUE(matched_on(a1(), 1));
  engine->reset();
  EXPECT_FALSE(list.has_cached_area());
  EXPECT_TRUE(list.cached_elements().empty());
  EXPECT_EQ(engine->current_match(), nullptr);
}

TEST_F(MatchFixTest, FailingReloadAnswersItsStatusAfterTheNewMatch) {
  UnreadablePolylines unreadable;
  engine->reload_source = &unreadable;
  EXPECT_EQ(match(fix(100, 5)), zcore::kPolylineUnreadable);
  // The new match is in place with the record collected for the area.
  EXPECT_TRUE(matched_on(a1(), 1));
  EXPECT_FALSE(engine->current_match()->element->has_road_name());
  EXPECT_NE(engine->rival(), nullptr);
  // Through update the status is passed on.
  engine->fix_queue().push(fix(120, 5));
  uint32_t changed = 0;
  engine->set_flags(12);
  EXPECT_EQ(engine->update(changed), zcore::kPolylineUnreadable);
}

TEST_F(MatchFixTest, ReloadedRecordIsReusedUntilTheAreaIsLoadedAgain) {
  ASSERT_EQ(match(fix(100, 5)), zcore::kOk);
  UnreadablePolylines unreadable;
  engine->reload_source = &unreadable;
  // Same element, same area load: the record reloaded before serves.
  ASSERT_EQ(match(fix(120, 5)), zcore::kOk);
  EXPECT_TRUE(matched_on(a1(), 1));
  EXPECT_TRUE(engine->current_match()->element->has_road_name());
  // Another element: loaded, and the source fails.
  EXPECT_EQ(match(fix(150, -495)), zcore::kPolylineUnreadable);
  EXPECT_TRUE(matched_on(d(), 1));
  // Back on A1 after the area was zeroed and loaded again: no reuse.
  ASSERT_EQ(match(fix(-300, -300)), zcore::kOk);
  EXPECT_EQ(match(fix(160, 5)), zcore::kPolylineUnreadable);
  engine->reload_source = nullptr;
  ASSERT_EQ(match(fix(170, 5)), zcore::kOk);
  EXPECT_TRUE(engine->current_match()->element->has_road_name());
}

TEST_F(MatchFixTest, ConnectedRuleAtTheTJunction) {
  ASSERT_EQ(match(fix(100, 5)), zcore::kOk);
  const zpos::MMCandidate previous = *engine->current_match();  // A1 eastbound
  const auto& cached = engine->candidate_list().cached_elements();
  const zpos::ConnectedMMRule rule(engine.get());
  struct Row {
    zcore::ElementId id;
    uint32_t direction;
    int32_t score;
  };
  const Row rows[] = {
      {a1(), 1, 0},     // the same element
      {a1(), 2, -100},  // turned round
      {c(), 1, 0},      // on southwards from its end
      {c(), 2, -100},   // arriving at its end
      {a2(), 1, 0},     // straight on
      {a2(), 2, -100},
      {b(), 1, -100},   // not connected
  };
  for (const Row& row : rows) {
    const int32_t at_id = zcore::find_road_element(cached, row.id);
    ASSERT_GE(at_id, 0);
    const zcore::GRoadElement e(cached[static_cast<uint32_t>(at_id)], row.direction);
    const zpos::MMCandidate candidate(previous.fix, previous.projected_point(), &e, 0);
    EXPECT_EQ(rule.score(candidate, &previous), row.score) << row.id.index_word << " " << row.direction;
  }
  EXPECT_EQ(rule.score(previous, nullptr), 0);
}

TEST_F(MatchFixTest, TurningAtTheTJunctionFollowsTheCrossStreet) {
  ASSERT_EQ(match(fix(180, 3)), zcore::kOk);
  ASSERT_TRUE(matched_on(a1(), 1));
  ASSERT_EQ(match(fix(203, -40, 10.0, kSouth)), zcore::kOk);
  EXPECT_TRUE(matched_on(c(), 1));
  EXPECT_EQ(engine->heading(), 256);
}

TEST_F(MatchFixTest, RivalWithAModestLeadTakesOverOnTheSixthFix) {
  ASSERT_EQ(match(fix(20, 5)), zcore::kOk);
  ASSERT_TRUE(matched_on(a1(), 1));
  // 25 m from A1 and 5 m from B: B, without the turn penalty the current
  // hypothesis carries, leads by 6 on every fix.
  for (uint32_t i = 1; i <= 6; ++i) {
    ASSERT_EQ(match(fix(20.0 + 20 * i, 25)), zcore::kOk);
    if (i < 6) {
      ASSERT_TRUE(matched_on(a1(), 1)) << i;
      ASSERT_NE(engine->rival(), nullptr);
      const int32_t lead = engine->rival()->total - engine->current_match()->total;
      EXPECT_GT(lead, 5) << i;
      EXPECT_LE(lead, 40) << i;
      EXPECT_EQ(engine->rival_count(), i);
    }
  }
  EXPECT_TRUE(matched_on(b(), 1));
  EXPECT_EQ(engine->rival_count(), 0u);
  EXPECT_EQ(engine->rival_takeovers(), 1u);
}

TEST_F(MatchFixTest, RivalHypothesisThatPrefersTheCurrentMatchDoesNotTakeOver) {
  // First fix, course unknown: along B (vector order), its rival against B.
  ASSERT_EQ(match(fix(190, 32, 10.0, 7.0)), zcore::kOk);
  ASSERT_TRUE(matched_on(b(), 1));
  // Turned round: the current hypothesis pays for the turn, the rival's does
  // not, yet both put the nearest point against B first. The runner-up, on
  // B's next segment farther off, is no winner.
  ASSERT_EQ(match(fix(185, 32, 10.0, kWest)), zcore::kOk);
  EXPECT_TRUE(matched_on(b(), 2));
  EXPECT_EQ(engine->current_match()->segment, 0u);
  EXPECT_LE(metres_from(at(185, 30)), 1u);
  EXPECT_EQ(engine->rival_takeovers(), 0u);
  EXPECT_EQ(engine->rival_count(), 0u);
}

TEST(RivalHysteresisTest, TakeoverThresholds) {
  struct Row {
    int32_t lead;
    uint16_t count_before;
    bool takes_over;
    uint16_t count_after;
  };
  const Row rows[] = {
      {41, 0, true, 0},     // at once
      {40, 0, false, 1},    // counts
      {6, 4, false, 5},
      {6, 5, true, 0},      // the sixth such fix
      {40, 5, true, 0},
      {5, 3, false, 3},     // 1 to 5: neither counts nor clears
      {1, 5, false, 5},
      {0, 4, false, 0},     // not ahead: clears
      {-30, 4, false, 0},
  };
  for (const Row& row : rows) {
    uint16_t count = row.count_before;
    EXPECT_EQ(zpos::rival_takes_over(true, 100 + row.lead, 100, count), row.takes_over) << row.lead;
    EXPECT_EQ(count, row.count_after) << row.lead << " " << row.count_before;
  }
  uint16_t count = 4;
  EXPECT_FALSE(zpos::rival_takes_over(false, 500, 100, count));  // no rival
  EXPECT_EQ(count, 0u);
  count = 0;
  EXPECT_TRUE(zpos::rival_takes_over(true, INT32_MAX, INT32_MIN, count));  // no overflow
}

}  // namespace
}  // namespace zgeo_test

// The junction rule over drawn junctions: each drawing with its rows of
// routes and the kind, turn byte, side bits and next-maneuver link found at
// the route's first node.
#include <gtest/gtest.h>

#include <memory>

#include "routing/junctions/JunctionScenario.h"
#include "routing/junctions/ScenarioDrawings.h"

namespace {

using zcore::GRouteNode;
using zgeo_test::DrawnRoute;
using zgeo_test::DrawnWay;
using zgeo_test::JunctionDrawing;

struct Row {
  const char* route;
  uint32_t kind;
  uint32_t turn;   // with the end-of-street bit 0x4000
  uint32_t sides;  // bits 8 to 11 of the node after the rule
  char link;       // the letter where the next maneuver node ends
};

// A fan of roads at B, drawn by bearings: the arriving road from A due
// south, so every bearing from B is the turn angle from it; the route goes
// on to C (exactly at its angle), the other letters are roads at their
// angles. Two-way roads.
struct Spoke {
  char letter;
  double angle;
};
JunctionDrawing fan(double route, const std::vector<Spoke>& others, uint32_t arriving_class, uint32_t route_class,
                    uint32_t other_class) {
  JunctionDrawing d;
  d.point('A', 0, -100).point('B', 0, 0).point_exactly_at('C', 'B', route);
  d.way({"AB", arriving_class}).way({"BC", route_class});
  for (const Spoke& s : others) d.point_at(s.letter, 'B', s.angle).way({std::string("B") + s.letter, other_class});
  return d;
}

class JunctionRuleScenarioTest : public zgeo_test::ManagerTest {
 protected:
  void TearDown() override {
    maps.close();
    ManagerTest::TearDown();
  }

  // Every row through the container and through the junction cache.
  void run(const JunctionDrawing& drawing, const std::vector<Row>& rows, uint16_t options = 0) {
    ASSERT_EQ(maps.open(files, drawing), zcore::kOk);
    for (const Row& row : rows)
      each_source(
          drawing, row.route,
          [&](DrawnRoute& r) {
            GRouteNode* k = r.first;
            k->build_branches();
            EXPECT_EQ(k->flags & zcore::node_flag::kJunctionMissing, 0u) << "the junction is known";
            k->rule_junction();
            EXPECT_EQ(k->kind(), row.kind);
            EXPECT_EQ(k->flags & 0x40FF, row.turn);
            EXPECT_EQ(k->flags & 0xF00, row.sides);
            EXPECT_EQ(drawing.far_letter(k->next_maneuver_node()), row.link);
            if ((row.sides & 0x300) != 0x300) {
              for (uint32_t i = 0; i < k->branch_count(); ++i)
                EXPECT_NE(k->branch(i)->flags & 0x300, 0x300u) << "a branch shows one side";
            }
          },
          options);
  }

  template <class Check>
  void each_source(const JunctionDrawing& drawing, const std::string& route, Check check, uint16_t options = 0) {
    zgeo_test::for_each_source(maps, drawing, route, check, options);
  }

  zgeo_test::DrawnMaps maps;
};

// A T junction and a crossing at right angles, 10 m a character.
TEST_F(JunctionRuleScenarioTest, RightAngles) {
  JunctionDrawing d({
                        "    E    ",
                        "         ",
                        "A   B   C",
                        "         ",
                        "    D    ",
                    },
                    10);
  d.way({"AB"}).way({"BC"}).way({"BD"}).way({"BE"});
  run(d, {
             {"ABC", 0, 0x00, 0x300 | 0xC00, 'C'},
             {"ABD", 3, 0x42, 0x200 | 0x800, 'D'},
             {"ABE", 3, 0x48, 0x100 | 0x400, 'E'},
         });
}

// A T junction: the end of a street, with both turns.
TEST_F(JunctionRuleScenarioTest, EndOfTheStreet) {
  JunctionDrawing d({
                        "C   B   D",
                        "         ",
                        "         ",
                        "    A    ",
                    },
                    10);
  d.way({"AB"}).way({"BC"}).way({"BD"});
  run(d, {
             {"ABD", 3, 0x4042, 0x200 | 0x800, 'D'},
             {"ABC", 3, 0x4048, 0x100 | 0x400, 'C'},
         });
}

// A T junction with a road leaving 61 degrees left of straight: no end of
// the street.
TEST_F(JunctionRuleScenarioTest, NoEndOfTheStreetWithARoadAhead) {
  JunctionDrawing d({
                        "                     ",
                        " E                   ",
                        "                     ",
                        "                     ",
                        "                     ",
                        "                     ",
                        "C         B         D",
                        "                     ",
                        "                     ",
                        "                     ",
                        "          A          ",
                    },
                    10);
  d.way({"AB"}).way({"BC"}).way({"BD"}).way({"BE"});
  run(d, {{"ABD", 3, 0x42, 0x200 | 0x800, 'D'}});
}

// Two one-way carriageways of one named road join a two-way road of that
// name: straight on follows the road; with another name it is left
// undecided.
TEST_F(JunctionRuleScenarioTest, OneWayPairJoiningATwoWayRoad) {
  const std::vector<std::string> rows = {
      "A                   ",  //
      "                    ",  //
      "          B         C",
      "                    ",  //
      "D                   ",
  };
  for (const char* onward : {"Ring", "Main"}) {
    SCOPED_TRACE(onward);
    JunctionDrawing d(rows, 10);
    d.way({"AB", 6, 1, 0, "Ring"}).way({"BD", 6, 1, 0, "Ring"}).way({"BC", 6, 3, 0, onward});
    run(d, {{"ABC", std::string(onward) == "Ring" ? 1u : 0u, 0x00, 0x100, 'C'}});
  }
  // Without road names the route names decide.
  for (const char* onward : {"B7", "B8"}) {
    SCOPED_TRACE(onward);
    JunctionDrawing d(rows, 10);
    d.way({"AB", 6, 1, 0, "", "B7"}).way({"BD", 6, 1, 0, "", "B7"}).way({"BC", 6, 3, 0, "", onward});
    run(d, {{"ABC", std::string(onward) == "B7" ? 1u : 0u, 0x00, 0x100, 'C'}});
  }
}

// An ordinary road onto a connector that leads onto a highway.
TEST_F(JunctionRuleScenarioTest, EnteringAHighway) {
  const JunctionDrawing d = zgeo_test::entering_highway();
  run(d, {{"ABCD", 8, 0x01, 0x200 | 0x800, 'C'}});
}

// Without branches the next node decides: 47 m away follows the road.
TEST_F(JunctionRuleScenarioTest, NoBranches) {
  JunctionDrawing d({"A    B    C"}, 9.4);
  d.way({"AB"}).way({"BC"});
  run(d, {{"ABC", 1, 0x00, 0x000, 'C'}});
}

// A divided road of one-way carriageways crossed over a 20 m link; the
// route turns 84 degrees (one maneuver, moved 5 degrees toward straight) or
// 11 degrees (follows the road).
TEST_F(JunctionRuleScenarioTest, DividedRoadCrossing) {
  JunctionDrawing d({
                        "          P R                   ",
                        "                                ",
                        "                                ",
                        "                                ",
                        "                                ",
                        "A         B C                   ",
                        "                                ",
                        "                                ",
                        "                                ",
                        "                                E",
                        "                                ",
                        "                                ",
                        "          Q S                   ",
                        "                                ",
                        "                                ",
                        "             D                  ",
                    },
                    10);
  d.way({"AB"}).way({"BC"}).way({"CD"}).way({"CE"});
  d.way({"PB", 6, 1, 0, "Ring"}).way({"BQ", 6, 1, 0, "Ring"}).way({"SC", 6, 1, 0, "Ring"}).way({"CR", 6, 1, 0, "Ring"});
  run(d, {
             {"ABCD", 3, 0x42, 0xF00, 'D'},
             {"ABCE", 1, 0x00, 0xF00, 'E'},
         });
}

// A fork (marker on the arriving road): the route leaves at 19 degrees,
// the other road at 6 degrees (keep right) or at 40 degrees (keep left).
// Below format version 40000 the fork step does not apply and the roads
// are weighed as competitors: the far one gives KEEPLEFT of the straight
// zone but no maneuver, the near one of a minor class no maneuver either.
TEST_F(JunctionRuleScenarioTest, ForkKeeps) {
  const std::vector<std::string> rows = {
      "A         B                    ", "                               ", "                              D",
      "                               ", "                               ", "                               ",
      "                               ", "                              C", "                               ",
      "                               ", "                               ", "                               ",
      "                               ", "                               ", "                               ",
      "                               ", "                               ", "                              E",
  };
  for (uint32_t format : {50000u, 40000u, 39999u}) {
    SCOPED_TRACE(format);
    const bool fork = format >= 40000;
    JunctionDrawing near(rows, 5), minor(rows, 5), far(rows, 5);
    near.way({"AB", 6, 3, 0x8000}).way({"BC"}).way({"BD"}).format_version(format);
    minor.way({"AB", 6, 3, 0x8000}).way({"BC"}).way({"BD", 8}).format_version(format);
    far.way({"AB", 6, 3, 0x8000}).way({"BC"}).way({"BE"}).format_version(format);
    run(near, {{"ABC", 3, 0x12, fork ? 0xF00u : 0xA00u, 'C'}});
    run(minor, {{"ABC", fork ? 3u : 0u, fork ? 0x12u : 0u, fork ? 0xF00u : 0xA00u, 'C'}});
    run(far, {{"ABC", fork ? 3u : 0u, fork ? 0x18u : 0u, fork ? 0xF00u : 0x500u, 'C'}});
  }
}

// With the pedestrian option word a turn of 45 degrees or more is a
// maneuver whatever the names; a slighter one only where the name changes.
TEST_F(JunctionRuleScenarioTest, Pedestrian) {
  JunctionDrawing d({
                        "A         B         C",
                        "                     ",
                        "                     ",
                        "                     ",
                        "                     ",
                        "                     ",
                        "                    F",
                        "                     ",
                        "                     ",
                        "                     ",
                        "               D     ",
                    },
                    5);
  d.way({"AB", 6, 3, 0, "Main"}).way({"BC", 6, 3, 0, "Main"}).way({"BD", 6, 3, 0, "Main"});
  d.way({"BF", 6, 3, 0, "Side"});
  run(d,
      {
          {"ABD", 3, 0x42, 0x200 | 0x800, 'D'},
          {"ABF", 3, 0x22, 0x300 | 0xC00, 'F'},
      },
      0x0002);
  // The road goes on straight ahead under the same name: 50 degrees off it
  // is a maneuver, 30 degrees is not.
  for (double angle : {50.0, 30.0}) {
    SCOPED_TRACE(angle);
    JunctionDrawing same;
    same.point('A', 0, -100).point('B', 0, 0).point_at('C', 'B', angle).point_at('D', 'B', 0);
    same.way({"AB", 6, 3, 0, "Main"}).way({"BC", 6, 3, 0, "Main"}).way({"BD", 6, 3, 0, "Main"});
    run(same, {{"ABC", angle > 45 ? 3u : 0u, angle > 45 ? 0x42u : 0u, 0xA00, 'C'}}, 0x0002);
  }
}

// The turn against the nearest roads leading away on each side: a plain
// crossing, and three roads ahead within 20 degrees (keep middle).
TEST_F(JunctionRuleScenarioTest, TurnWithBranches) {
  JunctionDrawing d({
                        "    E       G",
                        "             ",
                        "A   B       C",
                        "             ",
                        "    D       F",
                    },
                    10);
  d.way({"AB"}).way({"BC"}).way({"BD"}).way({"BE"}).way({"BF"}).way({"BG"});
  struct Case {
    const char* route;
    uint32_t max_class;
    uint8_t turn;
  } cases[] = {
      {"ABC", 10, 0x11},  // F and G 11 degrees to each side
      {"ABD", 10, 0x42},  // the nearest road on the left is F
      {"ABE", 10, 0x48},
      {"ABC", 5, 0x01},  // no road of class 5 or less
  };
  ASSERT_EQ(maps.open(files, d), zcore::kOk);
  for (const Case& c : cases)
    each_source(d, c.route, [&](DrawnRoute& r) { EXPECT_EQ(r.first->turn_with_branches(c.max_class), c.turn); });
  each_source(d, "AB", [](DrawnRoute& r) { EXPECT_EQ(r.first->turn_with_branches(10), 0) << "no next maneuver node"; });
}

// The fork test: the arriving road carries the marker; the route passes
// within 45 degrees, beyond 65, or between with other roads of its class
// near its own angle.
TEST_F(JunctionRuleScenarioTest, ForkStraight) {
  const std::vector<std::string> rows = {
      "              H",  //
      "               ",  //
      "A     B        ",  //
      "               ",  //
      "       E       ",  //
      "         C     ",  //
      "               ",  //
      "        F      ",
  };
  struct Case {
    const char* what;
    const char* route;
    std::vector<const char*> others;
    bool straight;
  } cases[] = {
      {"45 degrees, another road near", "ABC", {"BF"}, true},
      {"63 degrees alone", "ABE", {}, true},
      {"63 degrees, one road near", "ABE", {"BF"}, true},
      {"63 degrees, two roads near", "ABE", {"BF", "BC"}, false},
      {"68 degrees", "ABF", {}, false},
      {"14 degrees to the left", "ABH", {}, true},
      {"without the marker", "ABC", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d(rows, 10);
    d.way({"AB", 6, 3, std::string(c.what) == "without the marker" ? 0u : 0x8000u});
    d.way({std::string("B") + c.route[2]});
    for (const char* o : c.others) d.way({o});
    ASSERT_EQ(maps.open(files, d), zcore::kOk);
    each_source(d, c.route, [&](DrawnRoute& r) {
      r.first->build_branches();
      EXPECT_EQ(r.first->fork_straight(), c.straight);
    });
  }
}

// The turn byte tables of the straight zone and the general case, each row
// a fan: the route's angle and the roads at their angles (R the nearest
// road on the right of the route, L on the left). The arriving road is of
// class 4, the route's of class 6 and the other roads of class 4, so that
// every turn byte is a maneuver (a more important road competes where the
// class changes) and shows in the row.
struct FanRow {
  const char* what;
  double route;
  std::vector<Spoke> others;
  uint32_t turn;   // with the end-of-street bit
  uint32_t sides;  // 0x500 a road on the right, 0xA00 on the left
};

TEST_F(JunctionRuleScenarioTest, TurnByteTables) {
  const FanRow rows[] = {
      // The straight zone: the route within 30 degrees of straight.
      {"right only, within 45 of each other: keep left", 20, {{'R', 40}}, 0x18, 0x500},
      {"right only, route left, road beyond twice the turn", 340, {{'R', 90}}, 0x01, 0x500},
      {"right only, route left, road near", 340, {{'R', 30}}, 0x48, 0x500},
      {"right only, route right", 20, {{'R', 90}}, 0x01, 0x500},
      {"left only, within 45 of each other: keep right", 340, {{'L', 320}}, 0x12, 0xA00},
      {"left only, route right, road beyond twice the turn", 20, {{'L', 270}}, 0x01, 0xA00},
      {"left only, route right, road near", 20, {{'L', 330}}, 0x42, 0xA00},
      {"left only, route left", 340, {{'L', 270}}, 0x01, 0xA00},
      {"both within 90 of each other, route right", 20, {{'R', 40}, {'L', 350}}, 0x22, 0xF00},
      {"both within 90 of each other, route left", 340, {{'R', 10}, {'L', 320}}, 0x28, 0xF00},
      {"both apart, one on each side of straight", 10, {{'R', 90}, {'L', 270}}, 0x01, 0xF00},
      {"both apart, both right of straight: the turn class", 5, {{'R', 120}, {'L', 2}}, 0x01, 0xF00},
      // The general table.
      {"both: the turn class", 90, {{'R', 135}, {'L', 0}}, 0x42, 0xF00},
      {"left only, route right, road just left of straight back", 90, {{'L', 200}}, 0x4001, 0xA00},
      {"left only, route right, road left", 90, {{'L', 270}}, 0x4042, 0xA00},
      {"left only, route right, road right of the route", 90, {{'L', 45}}, 0x82, 0xA00},
      {"left only, slight right past a road near straight", 32, {{'L', 20}}, 0x12, 0xA00},
      {"left only, right past a road near straight", 40, {{'L', 20}}, 0x42, 0xA00},
      {"left only, route left within 90 of the road", 270, {{'L', 200}}, 0x4028, 0xA00},
      {"left only, route left beyond 90 of the road", 285, {{'L', 190}}, 0x4001, 0xA00},
      {"right only, route left, road just right of straight back", 270, {{'R', 160}}, 0x4001, 0x500},
      {"right only, route left, road right", 270, {{'R', 90}}, 0x4048, 0x500},
      {"right only, route left, road straight back", 270, {{'R', 180}}, 0x4048, 0x500},
      {"right only, route left, road left of the route", 270, {{'R', 315}}, 0x88, 0x500},
      {"right only, slight left past a road near straight", 328, {{'R', 340}}, 0x18, 0x500},
      {"right only, left past a road near straight", 300, {{'R', 340}}, 0x48, 0x500},
      {"right only, route right within 90 of the road", 90, {{'R', 150}}, 0x4022, 0x500},
      {"right only, route right beyond 90 of the road", 75, {{'R', 170}}, 0x4001, 0x500},
  };
  for (const FanRow& row : rows) {
    SCOPED_TRACE(row.what);
    run(fan(row.route, row.others, 4, 6, 4), {{"ABC", 3, row.turn, row.sides, 'C'}});
  }
}

// Both tables without a competitor (a one-way road D leading in, not
// weighed): the turn class of the route, NOTURN near straight. On foot,
// onto another name, so that every turn byte is a maneuver.
TEST_F(JunctionRuleScenarioTest, TurnBytesWithoutCompetitor) {
  struct Case {
    const char* what;
    double route, in;
    Row row;
  } cases[] = {
      {"straight zone", 20, 200, {"ABC", 3, 0x01, 0x800, 'C'}},
      {"general", 90, 100, {"ABC", 3, 0x4042, 0x400, 'C'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d;
    d.point('A', 0, -100).point('B', 0, 0).point_at('C', 'B', c.route).point_at('D', 'B', c.in);
    d.way({"AB", 6, 3, 0, "Main"}).way({"BC", 6, 3, 0, "Side"}).way({"BD", 6, 2});
    run(d, {c.row}, 0x0002);
  }
}

// Boundaries drawn exactly (to a nanodegree of the engine's pi), each at
// the boundary and just past it.
TEST_F(JunctionRuleScenarioTest, ForkStraightAtItsBoundaries) {
  struct Case {
    const char* what;
    double route;
    std::vector<Spoke> others;
    bool straight;
  } cases[] = {
      {"45: within, two roads of its class near", 45, {{'D', 20}, {'E', 70}}, true},
      {"45.001: the two roads near count", 45.001, {{'D', 20}, {'E', 70}}, false},
      {"315: within", 315, {{'D', 290}, {'E', 340}}, true},
      {"314.999: the two roads near count", 314.999, {{'D', 290}, {'E', 340}}, false},
      {"65: not beyond, alone", 65, {}, true},
      {"65.001: beyond", 65.001, {}, false},
      {"295: not beyond, alone", 295, {}, true},
      {"294.999: beyond", 294.999, {}, false},
      {"a road 65 degrees away is not near", 50, {{'D', 40}, {'E', 115}}, true},
      {"a road 64.999 degrees away is near", 50, {{'D', 40}, {'E', 114.999}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d;
    d.point('A', 0, -100).point('B', 0, 0).point_exactly_at('C', 'B', c.route);
    d.way({"AB", 6, 3, 0x8000}).way({"BC"});
    for (const Spoke& o : c.others) {
      // The road 65 degrees from the route's is exact too.
      if (o.letter == 'E' && c.route == 50)
        d.point_exactly_at(o.letter, 'B', o.angle);
      else
        d.point_at(o.letter, 'B', o.angle);
      d.way({std::string("B") + o.letter});
    }
    ASSERT_EQ(maps.open(files, d), zcore::kOk);
    each_source(d, "ABC", [&](DrawnRoute& r) {
      r.first->build_branches();
      EXPECT_EQ(r.first->fork_straight(), c.straight);
    });
  }
}

TEST_F(JunctionRuleScenarioTest, TurnWithBranchesAtItsRangeBoundaries) {
  struct Case {
    const char* what;
    double route;
    Spoke other;
    uint8_t turn;
  } cases[] = {
      {"35 is of the wide range", 35, {'D', 70}, 0x22},
      {"34.999 is near straight: keep left", 34.999, {'D', 70}, 0x18},
      {"325 is of the wide range", 325, {'D', 290}, 0x28},
      {"325.001 is near straight: keep right", 325.001, {'D', 290}, 0x12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JunctionDrawing d = fan(c.route, {c.other}, 6, 6, 6);
    ASSERT_EQ(maps.open(files, d), zcore::kOk);
    each_source(d, "ABC", [&](DrawnRoute& r) { EXPECT_EQ(r.first->turn_with_branches(10), c.turn); });
  }
}

// The fork keep takes a road within 65 degrees of straight, inclusive;
// the end of the street lies strictly between 72 and 288 degrees.
TEST_F(JunctionRuleScenarioTest, RuleAtItsBoundaries) {
  struct Case {
    const char* what;
    JunctionDrawing drawing;
    Row row;
  };
  auto marked = [](double other) {
    JunctionDrawing d;
    d.point('A', 0, -100).point('B', 0, 0).point_at('C', 'B', 10).point_exactly_at('D', 'B', other);
    d.way({"AB", 6, 3, 0x8000}).way({"BC"}).way({"BD"});
    return d;
  };
  const Case cases[] = {
      {"a road at 65 decides the fork", marked(65), {"ABC", 3, 0x18, 0xF00, 'C'}},
      {"a road at 65.001 does not", marked(65.001), {"ABC", 0, 0x00, 0x500, 'C'}},
      {"a road at 295 decides the fork", marked(295), {"ABC", 3, 0x12, 0xF00, 'C'}},
      {"a road at 294.999 does not", marked(294.999), {"ABC", 0, 0x00, 0xA00, 'C'}},
      {"72 is not the end of the street", fan(72, {{'L', 270}}, 4, 6, 4), {"ABC", 3, 0x42, 0xA00, 'C'}},
      {"72.001 is", fan(72.001, {{'L', 270}}, 4, 6, 4), {"ABC", 3, 0x4042, 0xA00, 'C'}},
      {"288 is not the end of the street", fan(288, {{'R', 90}}, 4, 6, 4), {"ABC", 3, 0x48, 0x500, 'C'}},
      {"287.999 is", fan(287.999, {{'R', 90}}, 4, 6, 4), {"ABC", 3, 0x4048, 0x500, 'C'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c.drawing, {c.row});
  }
}

// A ramp chain B-C-D of ramp code 1 from the road A-B, whose main road
// goes on north to F, onto D-E. Merged: the ramp nodes follow the road and
// the maneuver leads to E with a turn of the road to E against F.
TEST_F(JunctionRuleScenarioTest, RampChainMergedIntoOneManeuver) {
  JunctionDrawing d({
                        "F                 ",
                        "                  ",
                        "               D E",
                        "                  ",
                        "      C           ",
                        "                  ",
                        "B                 ",
                        "                  ",
                        "                  ",
                        "A                 ",
                    },
                    20);
  d.way({"AB"}).way({"BF"}).way({"BC", 6, 3, 0x10000}).way({"CD", 6, 3, 0x10000}).way({"DE"});
  run(d, {{"ABCDE", 3, 0x42, 0xA00, 'E'}});
  ASSERT_EQ(maps.open(files, d), zcore::kOk);
  each_source(d, "ABCDE", [&](DrawnRoute& r) {
    r.first->build_branches();
    r.first->rule_junction();
    for (GRouteNode* n = r.first->next_node(); n != r.first->next_maneuver_node(); n = n->next_node())
      EXPECT_EQ(n->kind(), 1u) << "the ramp node ending at " << d.far_letter(n) << " follows the road";
  });
}

// Ramp chains whose last ramp node (C-D) is a maneuver of its own, two
// roads (G, H) leading away at D: the turn byte of the ramp's end is
// saved. Turning right onto the ramp but left at its end is a side
// contradiction: the rule runs again with the maneuver up to the ramp's
// last node, finds the same contradiction and keeps it.
TEST_F(JunctionRuleScenarioTest, RampWithItsSavedTurn) {
  JunctionDrawing contradiction;
  contradiction.point('A', 0, -100).point('B', 0, 0).point('F', 0, 200);
  contradiction.point('C', 70.71, 70.71).point('D', 170.71, 70.71).point('E', 312.13, 212.13);
  contradiction.point('G', 241.42, 0).point('H', 170.71, -29.29);
  contradiction.way({"AB"}).way({"BF"}).way({"BC", 6, 3, 0x10000}).way({"CD", 6, 3, 0x10000}).way({"DE"});
  contradiction.way({"DG"}).way({"DH"});
  run(contradiction, {{"ABCDE", 3, 0x42, 0xA00, 'D'}});

  // A chain bending left, then right, straight on overall, off a named
  // road onto another: no maneuver by the turn, but one of NOTURN for the
  // saved ramp turn and the new name; not with the same name.
  for (const char* onward : {"Side", "Main"}) {
    SCOPED_TRACE(onward);
    JunctionDrawing d;
    d.point('A', 0, -100).point('B', 0, 0).point('F', -100, 0);
    d.point('C', 17.36, 98.48).point('D', 0, 196.96).point('E', 0, 396.96);
    d.point('G', 100, 196.96).point('H', -100, 196.96);
    d.way({"AB", 6, 3, 0, "Main"}).way({"BF"}).way({"BC", 6, 3, 0x10000}).way({"CD", 6, 3, 0x10000});
    d.way({"DE", 6, 3, 0, onward}).way({"DG"}).way({"DH"});
    const bool renamed = std::string(onward) == "Side";
    run(d, {{"ABCDE", renamed ? 3u : 0u, renamed ? 0x01u : 0u, 0xF00, 'E'}});
  }
}

// A ramp B-C carrying the fork marker that the route passes nearly
// straight: the walk stops at it (the fork node) and counts nothing, so the
// rule runs again and takes the fork keep at C, against the road C-E that
// leaves to the right of the route (keep left). Without that road the
// second run weighs the roads at B as if there were no ramp.
TEST_F(JunctionRuleScenarioTest, ForkAheadOnTheRamp) {
  for (bool fork_road : {true, false}) {
    SCOPED_TRACE(fork_road ? "a road at the fork" : "no road at the fork");
    JunctionDrawing d;
    d.point('A', 0, -100).point('B', 0, 0).point('G', 0, 200);
    d.point('C', 34.2, 93.97).point('D', 134.2, 267.18).point('E', 149.1, 190.39);
    d.way({"AB"}).way({"BG"}).way({"BC", 6, 3, 0x10000 | 0x8000}).way({"CD"});
    if (fork_road) d.way({"CE"});
    if (fork_road)
      run(d, {{"ABCD", 3, 0x18, 0xF00, 'C'}});
    else
      run(d, {{"ABCD", 3, 0x12, 0xA00, 'C'}});
  }
}

// The road A-B north to B, a road B-E west, a connector of `metres` north-
// east from B to C and the road C-D east from C.
JunctionDrawing connector_to_the_east(double metres) {
  JunctionDrawing d;
  const double c = metres / std::sqrt(2.0);
  d.point('A', 0, -100).point('B', 0, 0).point('E', -100, 0).point('C', c, c).point('D', c + 200, c);
  d.way({"AB"}).way({"BE"}).way({"BC", 6, 3, 0x200}).way({"CD"});
  return d;
}

// A connector of 30 m from the road A-B to the road C-D, another road
// to the west: the maneuver goes to D with the turn into C-D; a connector
// of 60 m is no short connector.
TEST_F(JunctionRuleScenarioTest, ShortConnector) {
  for (double metres : {30.0, 60.0}) {
    SCOPED_TRACE(metres);
    const JunctionDrawing d = connector_to_the_east(metres);
    if (metres < 46)
      run(d, {{"ABCD", 3, 0x4042, 0xA00, 'D'}});
    else
      run(d, {{"ABCD", 0, 0x00, 0xA00, 'C'}});
  }
}

// The same 30 m connector with a road F leaving C, where the connector
// ends: a road within 72 degrees of straight ahead (north, the way A-B
// arrives) there means the turn is no end of the street.
TEST_F(JunctionRuleScenarioTest, ShortConnectorWithARoadAtItsEnd) {
  struct Case {
    const char* what;
    double bearing;  // of C-F, from C
    uint32_t turn;
  } cases[] = {
      {"straight ahead", 0, 0x42},
      {"64 degrees left of ahead", 296, 0x42},
      {"80 degrees left of ahead", 280, 0x4042},
      {"back", 180, 0x4042},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d = connector_to_the_east(30);
    d.point_at('F', 'C', c.bearing).way({"CF"});
    run(d, {{"ABCD", 3, c.turn, 0xA00, 'D'}});
  }
}

// A road with one side road of a much smaller class: the route's
// non-precise angles decide before the competing roads.
TEST_F(JunctionRuleScenarioTest, SingleSideRoad) {
  struct Case {
    const char* what;
    uint32_t road_class, side_class;
    double route;
    Spoke side;
    Row row;
  } cases[] = {
      // A side road more than two classes smaller.
      {"on past a side road on the right", 2, 6, 0, {'R', 90}, {"ABC", 1, 0, 0x500, 'C'}},
      {"on past a side road on the left", 2, 6, 0, {'L', 270}, {"ABC", 1, 0, 0xA00, 'C'}},
      {"a side road near straight ahead is weighed", 2, 6, 350, {'R', 5}, {"ABC", 0, 0, 0x500, 'C'}},
      // A side road of class 4 off a road of class 2 or 3.
      {"nearly straight", 3, 4, 5, {'R', 90}, {"ABC", 1, 0, 0x500, 'C'}},
      {"left at 300, the side road right: on", 3, 4, 300, {'R', 90}, {"ABC", 1, 0, 0x500, 'C'}},
      {"class 2 needs more than 120", 2, 4, 250, {'R', 90}, {"ABC", 3, 0x4048, 0x500, 'C'}},
      {"class 3 does not", 3, 4, 250, {'R', 90}, {"ABC", 1, 0, 0x500, 'C'}},
      {"right at 60, the side road left: on", 3, 4, 60, {'L', 270}, {"ABC", 1, 0, 0xA00, 'C'}},
      {"left at 320, the side road right unnamed: weighed", 3, 4, 320, {'R', 60}, {"ABC", 0, 0, 0x500, 'C'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(fan(c.route, {c.side}, c.road_class, c.road_class, c.side_class), {c.row});
  }
}

// The single side road of class 4 with names: a sharp side road of another
// name than the route's road is passed on the route's side of it.
TEST_F(JunctionRuleScenarioTest, SingleSideRoadNames) {
  struct Case {
    const char* what;
    double route;
    Spoke side;
    Row row;
  } cases[] = {
      {"left, the side road right and named otherwise", 320, {'R', 60}, {"ABC", 1, 0, 0x500, 'C'}},
      {"right, the side road left and named otherwise", 40, {'L', 300}, {"ABC", 1, 0, 0xA00, 'C'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d;
    d.point('A', 0, -100).point('B', 0, 0).point_at('C', 'B', c.route).point_at(c.side.letter, 'B', c.side.angle);
    d.way({"AB", 3, 3, 0, "Ring"}).way({"BC", 3, 3, 0, "Ring"}).way({std::string("B") + c.side.letter, 4, 3, 0, "Lane"});
    run(d, {c.row});
  }
}

// Where the precise and the non-precise turns into the route's road fall
// on either side of 90 degrees (a short first piece bending the other way),
// the single side road rule follows the road.
TEST_F(JunctionRuleScenarioTest, SingleSideRoadPreciseAndNonPrecise) {
  JunctionDrawing d;
  d.point('A', 0, -100).point('B', 0, 0).point('X', 4.92, 0.87).point_at('C', 'X', 100).point_at('L', 'B', 270);
  d.way({"AB", 3}).way({"BXC", 3}).way({"BL", 4});
  run(d, {{"ABC", 1, 0, 0xA00, 'C'}});
}

// The kind decisions past the turn byte, each with the fan that reaches
// it (classes: the arriving road, the route's, the others').
TEST_F(JunctionRuleScenarioTest, KindDecisions) {
  struct Case {
    const char* what;
    double route;
    std::vector<Spoke> others;
    uint32_t classes[3];
    Row row;
  } cases[] = {
      {"a: a more important road where the class changes", 20, {{'R', 40}}, {4, 6, 4}, {"ABC", 3, 0x18, 0x500, 'C'}},
      {"c: a turn with a competitor", 90, {{'L', 0}}, {6, 6, 6}, {"ABC", 3, 0x42, 0xA00, 'C'}},
      {"d: past a road near straight", 40, {{'L', 10}}, {6, 6, 6}, {"ABC", 3, 0x42, 0xA00, 'C'}},
      {"f: keeping right of a road of the route's class", 20, {{'L', 15}}, {6, 6, 6}, {"ABC", 3, 0x12, 0xA00, 'C'}},
      {"j: keeping right of a minor road", 20, {{'L', 15}}, {6, 6, 8}, {"ABC", 0, 0, 0xA00, 'C'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(fan(c.route, c.others, c.classes[0], c.classes[1], c.classes[2]), {c.row});
  }
}

// b: a turn without a competitor is no maneuver by its angle alone (a
// road leading in at the route's turn class is not weighed).
TEST_F(JunctionRuleScenarioTest, KindWithoutCompetitor) {
  JunctionDrawing d;
  d.point('A', 0, -100).point('B', 0, 0).point_at('C', 'B', 90).point_at('D', 'B', 100);
  d.way({"AB"}).way({"BC"}).way({"BD", 6, 2});
  run(d, {{"ABC", 0, 0, 0x400, 'C'}});
}

// e and h: the names. Keeping right of a minor road (L at 15 degrees,
// class 8) is a maneuver where the route name changes, or where the road
// name changes onto a long road, but not where the only competitor is a
// connector. Straight on from a named road onto another name, past a road
// of the first name leaving at 90 degrees, is a maneuver when that road is
// of another class and the route's road is two-way or the road leaves
// within 90 degrees.
TEST_F(JunctionRuleScenarioTest, KindByNames) {
  struct Case {
    const char* what;
    DrawnWay arriving, route, other;
    double route_angle, other_angle;
    Row row;
  } cases[] = {
      {"e: the route name changes", {"AB", 6, 3, 0, "", "B7"}, {"BC", 6, 3, 0, "", "B8"}, {"BL", 8}, 20, 15,
       {"ABC", 3, 0x12, 0xA00, 'C'}},
      {"e: the route name stays", {"AB", 6, 3, 0, "", "B7"}, {"BC", 6, 3, 0, "", "B7"}, {"BL", 8}, 20, 15,
       {"ABC", 0, 0, 0xA00, 'C'}},
      {"e: the road name changes onto a long road", {"AB", 6, 3, 0, "Main"}, {"BC", 6, 3, 0, "Side"}, {"BL", 8}, 20,
       15, {"ABC", 3, 0x12, 0xA00, 'C'}},
      {"e: the only competitor is a connector", {"AB", 6, 3, 0, "Main"}, {"BC", 6, 3, 0, "Side"}, {"BL", 6, 3, 0x200},
       20, 15, {"ABC", 0, 0, 0xA00, 'C'}},
      {"h: the first name leaves on a road of another class", {"AB", 6, 3, 0, "Main"}, {"BC", 6, 3, 0, "Side"},
       {"BL", 5, 3, 0, "Main"}, 0, 90, {"ABC", 3, 0x01, 0x500, 'C'}},
      {"h: the first name leaves on a road of the same class", {"AB", 6, 3, 0, "Main"}, {"BC", 6, 3, 0, "Side"},
       {"BL", 6, 3, 0, "Main"}, 0, 90, {"ABC", 0, 0, 0x500, 'C'}},
      {"h: one-way, the first name leaves at 90 degrees", {"AB", 6, 1, 0, "Main"}, {"BC", 6, 3, 0, "Side"},
       {"BL", 5, 3, 0, "Main"}, 0, 90, {"ABC", 0, 0, 0x500, 'C'}},
      {"h: one-way, the first name leaves at 80 degrees", {"AB", 6, 1, 0, "Main"}, {"BC", 6, 3, 0, "Side"},
       {"BL", 5, 3, 0, "Main"}, 0, 80, {"ABC", 3, 0x01, 0x500, 'C'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d;
    d.point('A', 0, -100).point('B', 0, 0).point_at('C', 'B', c.route_angle).point_at('L', 'B', c.other_angle);
    d.way(c.arriving).way(c.route).way(c.other);
    run(d, {c.row});
  }
}

}  // namespace

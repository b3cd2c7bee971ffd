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

}  // namespace

// The junction rule over drawn junctions: each drawing with its rows of
// routes and the kind, turn byte, side bits and next-maneuver link found at
// the route's first node.
#include <gtest/gtest.h>

#include <memory>

#include "routing/junctions/JunctionScenario.h"
#include "routing/junctions/ScenarioDrawings.h"

namespace {

using zcore::GRouteLeg;
using zcore::GRouteNode;
using zgeo_test::DrawnWay;
using zgeo_test::JunctionDrawing;

struct Row {
  const char* route;
  uint32_t kind;
  uint32_t turn;   // with the end-of-street bit 0x4000
  uint32_t sides;  // bits 8 to 11 of the node after the rule
  char link;       // the letter where the next maneuver node ends
};

class JunctionRuleScenarioTest : public zgeo_test::WrittenNetworkTest {
 protected:
  void run(const JunctionDrawing& drawing, const std::vector<Row>& rows, uint16_t options = 0) {
    manager.reset();
    ASSERT_EQ(open(drawing.writer()), zcore::kOk);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.route);
      GRouteLeg leg(manager.get());
      ASSERT_EQ(leg.set_options(options), zcore::kOk);
      GRouteNode* k = drawing.route(leg, row.route);
      ASSERT_NE(k, nullptr);
      zgeo_test::fill_junction_cache_from_reply(drawing, row.route, leg);
      k->build_branches();
      k->rule_junction();
      EXPECT_EQ(k->kind(), row.kind);
      EXPECT_EQ(k->flags & 0x40FF, row.turn);
      EXPECT_EQ(k->flags & 0xF00, row.sides);
      EXPECT_EQ(drawing.far_letter(k->next_maneuver_node()), row.link);
      if ((row.sides & 0x300) != 0x300) {
        for (uint32_t i = 0; i < k->branch_count(); ++i)
          EXPECT_NE(k->branch(i)->flags & 0x300, 0x300u) << "a branch shows one side";
      }
    }
  }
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
TEST_F(JunctionRuleScenarioTest, ForkKeeps) {
  const std::vector<std::string> rows = {
      "A         B                    ", "                               ", "                              D",
      "                               ", "                               ", "                               ",
      "                               ", "                              C", "                               ",
      "                               ", "                               ", "                               ",
      "                               ", "                               ", "                               ",
      "                               ", "                               ", "                              E",
  };
  JunctionDrawing near(rows, 5), far(rows, 5);
  near.way({"AB", 6, 3, 0x8000}).way({"BC"}).way({"BD"});
  far.way({"AB", 6, 3, 0x8000}).way({"BC"}).way({"BE"});
  run(near, {{"ABC", 3, 0x12, 0xF00, 'C'}});
  run(far, {{"ABC", 3, 0x18, 0xF00, 'C'}});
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
  manager.reset();
  ASSERT_EQ(open(d.writer()), zcore::kOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    GRouteLeg leg(manager.get());
    GRouteNode* k = d.route(leg, c.route);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->turn_with_branches(c.max_class), c.turn);
  }
  GRouteLeg leg(manager.get());
  GRouteNode* k = d.route(leg, "AB");
  EXPECT_EQ(k->turn_with_branches(10), 0) << "no next maneuver node";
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
    manager.reset();
    ASSERT_EQ(open(d.writer()), zcore::kOk);
    GRouteLeg leg(manager.get());
    GRouteNode* k = d.route(leg, c.route);
    ASSERT_NE(k, nullptr);
    k->build_branches();
    EXPECT_EQ(k->fork_straight(), c.straight);
  }
}

}  // namespace

// Maneuver classification over drawn junctions: each drawing with its rows
// of routes and the kind, turn byte and next-maneuver link that
// `classify` gives the node at a position of the route.
#include <gtest/gtest.h>

#include <memory>

#include "routing/junctions/JunctionScenario.h"
#include "routing/junctions/ScenarioDrawings.h"

namespace {

using zcore::GRouteNode;
using zgeo_test::DrawnRoute;
using zgeo_test::DrawnWay;
using zgeo_test::JunctionDrawing;
namespace nf = zcore::node_flag;

constexpr uint32_t kRoundabout = 0x100, kConnector = 0x200, kFork = 0x8000, kFerry = 0x800000;

struct Row {
  const char* route;
  uint32_t at;    // the position of the node classified in the route
  uint32_t kind;  // expected
  uint32_t turn;  // with the end-of-street bit 0x4000
  char link;      // the letter where the next maneuver node ends, '-' none
  // Another node of the route and the kind the rule gave it (at 0: none).
  uint32_t other_at = 0;
  uint32_t other_kind = 0;
};

GRouteNode* nth(GRouteNode* n, uint32_t i) {
  while (n && i--) n = n->next_node();
  return n;
}

class ManeuverScenarioTest : public zgeo_test::ManagerTest {
 protected:
  void TearDown() override {
    maps.close();
    ManagerTest::TearDown();
  }

  // Every row through the container and through the junction cache.
  void run(const JunctionDrawing& drawing, const std::vector<Row>& rows) {
    ASSERT_EQ(maps.open(files, drawing), zcore::kOk);
    for (const Row& row : rows)
      zgeo_test::for_each_source(maps, drawing, row.route, [&](DrawnRoute& r) {
        GRouteNode* k = nth(r.first, row.at);
        ASSERT_NE(k, nullptr);
        const uint32_t answer = k->classify();
        EXPECT_EQ(k->kind(), row.kind);
        EXPECT_EQ(k->flags & 0x40FF, row.turn);
        EXPECT_EQ(answer, row.kind > 1 ? 0x2000u : 0u);
        EXPECT_EQ(drawing.far_letter(k->next_maneuver_node()), row.link);
        if (row.other_at) {
          EXPECT_EQ(nth(r.first, row.other_at)->kind(), row.other_kind);
        }
        for (GRouteNode* n = k; n && n != k->next_maneuver_node(); n = n->next_node()) {
          if (!(n->flags & (nf::kJunctionMissing | nf::kNoOtherRoads))) {
            EXPECT_EQ(n->branch_count(), 0u) << "dropped";
          }
        }
      });
  }

  zgeo_test::DrawnMaps maps;
};

// A node whose next node is a ferry boards it, whatever the turn; on the
// ferry itself the road is followed; the last node is the destination.
TEST_F(ManeuverScenarioTest, FerryAndDestination) {
  JunctionDrawing d(
      {
          "A    B    C    E",
          "                ",
          "     D          ",
      },
      10);
  d.way({"AB"}).way({"BC", 6, 3, kFerry}).way({"BD", 6, 3, kFerry}).way({"CE"});
  run(d, {
             {"ABC", 0, 12, 0x00, 'C'},
             {"ABD", 0, 12, 0x00, 'D'},  // a right angle
             {"ABCE", 1, 1, 0x00, 'E'},
             {"ABC", 1, 2, 0x00, '-'},
         });
}

using zgeo_test::roundabout;

TEST_F(ManeuverScenarioTest, RoundaboutExitNumbers) {
  // Five exits: the number counts the roads that leave before the one taken.
  run(roundabout({"BP", "CQ", "NY", "EU", "FV"}), {
                                                      {"XSBP", 0, 4, 1, 'P'},
                                                      {"XSBCQ", 0, 4, 2, 'Q'},
                                                      {"XSBCNY", 0, 4, 3, 'Y'},
                                                      {"XSBCNEU", 0, 4, 4, 'U'},
                                                      {"XSBCNEFV", 0, 4, 5, 'V'},
                                                      {"SBCNY", 0, 4, 3, 'Y'},  // starting on the roundabout
                                                      {"XSBC", 0, 1, 0, 'B'},   // the route ends inside
                                                  });
  // Three exits.
  run(roundabout({"BP", "NY", "FV"}), {
                                          {"XSBCNY", 0, 4, 2, 'Y'},
                                          {"XSBCNEFV", 0, 4, 3, 'V'},
                                      });
  // Four exits and a road that only leads in, which does not count.
  run(roundabout({"BP", "CQ", "NY", "UE", "FV"}), {{"XSBCNEFV", 0, 4, 4, 'V'}});
}

TEST_F(ManeuverScenarioTest, RoundaboutWithoutJunctionData) {
  // The roundabout piece BC is missing from the map data: its junction at
  // C cannot be counted, so the exit number is 0.
  run(roundabout({"BP", "CQ", "NY"}, false), {
                                                 {"XSBCNY", 0, 4, 0, 'Y'}, {"XSBP", 0, 4, 1, 'P'},  // taken before it
                                             });
}

// A motorway A-B-C with a ramp B-D leaving 27 degrees to the right (or to
// the left, mirrored) onto an ordinary road D-E.
TEST_F(ManeuverScenarioTest, LeavingAndStayingOnAHighway) {
  const std::vector<std::string> right = {
      "A         B         C          ",  //
      "                               ",  //
      "                               ",  //
      "                               ",  //
      "                  D         E  ",
  };
  const std::vector<std::string> left = {right[4], right[1], right[2], right[3], right[0]};
  for (bool on_right : {true, false}) {
    SCOPED_TRACE(on_right ? "ramp on the right" : "ramp on the left");
    JunctionDrawing d(on_right ? right : left, 10);
    d.way({"AB", 0, 1, 0, "", "A1"}).way({"BC", 0, 1, 0, "", "A1"}).way({"BD", 0, 1, kConnector});
    d.way({"DE", 4, 3, 0, "Mill Road"});
    run(d, {
               {"ABDE", 0, 9, on_right ? 0x12u : 0x18u, 'D'},  // the motorway stays on the other side
               {"ABC", 0, 1, 0x00, 'C'},                       // passing the exit
               {"ABDE", 1, 1, 0x00, 'E'},                      // the ramp onto an ordinary road
           });
  }
}

// A motorway A1 with a ramp of two links B-D-H onto another motorway H-G,
// drawn at two scales: a ramp of 250 m and one of 150 m.
TEST_F(ManeuverScenarioTest, ChangingAndContinuingHighways) {
  const std::vector<std::string> rows = {
      "A         B         C          ",  //
      "                               ",  //
      "                               ",  //
      "                               ",  //
      "                  D            ",  //
      "                               ",  //
      "                               ",  //
      "                               ",  //
      "                  H         G  ",
  };
  const double units = std::sqrt(8.0 * 8.0 + 4.0 * 4.0) + 4.0;  // B-D-H in characters
  struct Case {
    const char* what;
    double ramp_m;
    const char* onto_route;
    uint32_t kind;
    uint32_t last_link_kind;
  } cases[] = {
      {"250 m onto another motorway", 250, "A9", 9, 8},
      {"150 m onto another motorway", 150, "A9", 10, 1},
      {"onto the same route", 150, "A1", 11, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d(rows, c.ramp_m / units);
    d.way({"AB", 0, 1, 0, "", "A1"}).way({"BC", 0, 1, 0, "", "A1"});
    d.way({"BD", 0, 1, kConnector}).way({"DH", 0, 1, kConnector}).way({"HG", 0, 1, 0, "", c.onto_route});
    run(d, {{"ABDHG", 0, c.kind, 0x12, 'D', 2, c.last_link_kind}});
  }
}

// Motorways without ramps: A1 forks at B into A1 (straight) and A9 (30
// degrees right), and an ordinary road K-A enters; the motorway ends at C
// in an ordinary road C-F.
TEST_F(ManeuverScenarioTest, HighwaysWithoutRamps) {
  JunctionDrawing d(
      {
          "K         A         B         C         F",
          "                                        ",
          "                                        ",
          "                                        ",
          "                                        ",
          "                               J        ",
      },
      10);
  d.way({"KA", 4, 3, 0, "Mill Road"}).way({"AB", 0, 1, 0, "", "A1"}).way({"BC", 0, 1, 0, "", "A1"});
  d.way({"BJ", 0, 1, 0, "", "A9"}).way({"CF", 4, 3, 0, "Mill Road"});
  run(d, {
             {"ABJ", 0, 10, 0x12, 'J'},  // the A1 goes on to the left
             {"ABC", 0, 1, 0x00, 'C'},
             {"KAB", 0, 8, 0x00, 'B'},  // entering directly: the junction rule follows the road
             {"BCF", 0, 1, 0x00, 'F'},  // leaving straight on without a ramp
         });
}

// An ordinary road, a link and a motorway: the road node enters the
// highway and takes the link into that maneuver; classified on its own,
// the link enters the highway too.
TEST_F(ManeuverScenarioTest, EnteringAHighway) {
  const JunctionDrawing d = zgeo_test::entering_highway();
  run(d, {
             {"ABCD", 0, 8, 0x01, 'C', 1, 1}, {"ABCD", 1, 8, 0x01, 'D'},  // the link itself
         });
}

// The motorway element A-B is missing from the map data: leaving it
// directly is kind 9 without a turn; staying on a motorway goes to the
// name test without a keep.
TEST_F(ManeuverScenarioTest, HighwayWithoutJunctionData) {
  JunctionDrawing d(
      {
          "A         B         C",
          "                     ",
          "          E          ",
      },
      10);
  d.way({"AB", 0, 1, 0, "", "A1", true}).way({"BC", 0, 1, 0, "", "A9"}).way({"BE", 4, 3});
  run(d, {
             {"ABE", 0, 9, 0x00, 'E'},
             {"ABC", 0, 10, 0x00, 'C'},
         });
}

// A motorway passing an exit whose link leaves 27 degrees (inside the fork
// window of 45) or 51 degrees to the right: the fork marker on the
// arriving motorway turns passing into a keep.
TEST_F(ManeuverScenarioTest, ForkKeep) {
  const std::vector<std::string> rows = {
      "A         B         C",  //
      "                     ",  //
      "                     ",  //
      "                     ",  //
      "            G     D  ",
  };
  struct Case {
    const char* what;
    uint32_t marker;
    const char* link;
    uint32_t format;
    uint32_t kind;
    uint32_t turn;
  } cases[] = {
      {"marked fork, link at 27 degrees", kFork, "BD", 50000, 3, 0x18},
      {"the same at format version 40000", kFork, "BD", 40000, 3, 0x18},
      {"the same below format version 40000", kFork, "BD", 39999, 1, 0x00},
      {"no marker", 0, "BD", 50000, 1, 0x00},
      {"marked fork, link at 51 degrees", kFork, "BG", 50000, 1, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d(rows, 10);
    d.way({"AB", 0, 1, c.marker, "", "A1"}).way({"BC", 0, 1, 0, "", "A1"}).way({c.link, 0, 1, kConnector});
    d.format_version(c.format);
    run(d, {{"ABC", 0, c.kind, c.turn, 'C'}});
  }
}

// Turning back at a junction onto the road arrived on.
TEST_F(ManeuverScenarioTest, UTurnAtAJunction) {
  JunctionDrawing d(
      {
          "          C          ",
          "                     ",
          "A         B         D",
      },
      10);
  d.way({"AB", 6, 3, 0, "Main"}).way({"BC", 6, 3, 0, "Side"}).way({"BD", 6, 3, 0, "Main"});
  run(d, {{"ABA", 0, 5, 0x00, 'A'}});
}

// A one-way carriageway A-B-E, a cross road B-C-H of 20 m to the other
// carriageway G-C-D, which runs back: an extended U-turn over right turns,
// over left turns when mirrored, a plain U-turn when both carriageways
// carry one name. This rule does not depend on the format version.
TEST_F(ManeuverScenarioTest, ExtendedUTurns) {
  const std::vector<std::string> right = {
      "A         B         E",  //
      "                     ",  //
      "D         C         G",  //
      "                     ",  //
      "          H          ",
  };
  const std::vector<std::string> left = {right[4], right[3], right[2], right[1], right[0]};
  struct Case {
    const char* what;
    const std::vector<std::string>* rows;
    const char* back_name;
    uint32_t kind;
    uint32_t format = 50000;
    uint32_t carriageway_class = 6;
  } cases[] = {
      {"right turns", &right, "Ring West", 6},
      {"left turns", &left, "Ring West", 7},
      {"one name", &right, "Ring East", 5},
      {"right turns below format version 40000", &right, "Ring West", 6, 39999},
      // Leaving a highway without a ramp: the U-turn stands.
      {"right turns off a motorway", &right, "Ring West", 6, 50000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d(*c.rows, 10);
    d.format_version(c.format);
    d.way({"AB", c.carriageway_class, 1, 0, "Ring East"}).way({"BE", c.carriageway_class, 1, 0, "Ring East"});
    d.way({"BC", 6, 3, 0, "Cross"}).way({"CH", 6, 3, 0, "Cross"});
    d.way({"GC", 6, 1, 0, c.back_name}).way({"CD", 6, 1, 0, c.back_name});
    run(d, {{"ABCD", 0, c.kind, 0x00, 'D'}});
  }
}

// A road A-B, a ramp B-C and the road back C-D (ramp code 1 unless said):
// two right (left) turns with a ramp longer than 46 m are an extended
// U-turn, a shorter ramp a plain one; a single ramp node without ramp code
// 1 needs an empty name and no connector bit.
TEST_F(ManeuverScenarioTest, UTurnsOverRamps) {
  const std::vector<std::string> right = {
      "A         B         E",  //
      "                     ",  //
      "                     ",  //
      "                     ",  //
      "                     ",  //
      "                     ",  //
      "D         C          ",
  };
  const std::vector<std::string> left = {right[6], right[5], right[4], right[3], right[2], right[1], right[0]};
  struct Case {
    const char* what;
    const std::vector<std::string>* rows;
    double scale;
    uint32_t ramp;
    const char* ramp_name;
    uint32_t kind;
    uint32_t turn;
    char link;
    uint32_t format = 50000;
  } cases[] = {
      {"right, 60 m", &right, 10, 0x10000, "", 6, 0x00, 'D'},
      {"left, 60 m", &left, 10, 0x10000, "", 7, 0x00, 'D'},
      {"right, 42 m", &right, 7, 0x10000, "", 5, 0x00, 'D'},
      {"ramp code 2 without a name", &right, 10, 0x20000, "", 6, 0x00, 'D'},
      {"ramp code 2 with a name", &right, 10, 0x20000, "Exit", 3, 0x42, 'C'},
      {"ramp code 2, a link", &right, 10, 0x20000 | kConnector, "", 3, 0x42, 'C'},
      {"right, 60 m, at format version 40000", &right, 10, 0x10000, "", 6, 0x00, 'D', 40000},
      {"right, 60 m, below format version 40000", &right, 10, 0x10000, "", 3, 0x42, 'C', 39999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JunctionDrawing d(*c.rows, c.scale);
    d.format_version(c.format);
    d.way({"AB", 6, 3, 0, "Main"}).way({"BE", 6, 3, 0, "Main"});
    d.way({"BC", 6, 3, c.ramp, c.ramp_name}).way({"CD", 6, 3, 0, "Main"});
    run(d, {{"ABCD", 0, c.kind, c.turn, c.link}});
  }
}

// The element A-B is missing from the map data and from the junction
// cache: the names decide (kind 1 when they stay, kind 3 with the turn's
// class when they change), bit 25 stays, and the next request classifies
// again: with the junction in the cache the junction rule decides.
TEST_F(ManeuverScenarioTest, JunctionDataMissing) {
  JunctionDrawing d(
      {
          "          C          ",
          "                     ",
          "A         B         D",
      },
      10);
  d.way({"AB", 6, 3, 0, "Main", "", true}).way({"BC", 6, 3, 0, "Main"}).way({"BD", 6, 3, 0, "Side"});
  run(d, {
             {"ABC", 0, 1, 0x00, 'C'},
             {"ABD", 0, 3, 0x01, 'D'},
         });
  zgeo_test::for_each_source(maps, d, "ABC", [&](DrawnRoute& r) {
    GRouteNode* k = r.first;
    EXPECT_EQ(k->classify(), 0u);
    EXPECT_EQ(k->kind(), 1u);
    EXPECT_NE(k->flags & nf::kJunctionMissing, 0u);
    EXPECT_EQ(k->classify(), 0u) << "still missing: classified again, same answer";
    auto* records = new zcore::GVector<zcore::GRoadElement>;
    for (size_t i = 0; i < 3; ++i) records->push_back(d.record(i));
    ASSERT_EQ(r.leg.add_junction_entry(d.record(0).id, records), zcore::kOk);
    EXPECT_EQ(k->classify(), 0x2000u);
    EXPECT_EQ(k->kind(), 3u);
    EXPECT_EQ(k->flags & 0xFF, 0x48u);
    EXPECT_EQ(k->flags & nf::kJunctionMissing, 0u);
    EXPECT_EQ(k->classify(), 0x2000u) << "classified once data was there";
  });
}

}  // namespace

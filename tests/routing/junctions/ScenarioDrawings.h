#pragma once
// Drawings that several scenario tables use.
#include <string>
#include <vector>

#include "routing/junctions/JunctionScenario.h"

namespace zgeo_test {

// A roundabout of six points S, B, C, N, E, F driven counter-clockwise
// (one-way pieces with the roundabout bit), the road X-S leading to it and
// a chosen set of arms: "BP", "CQ", "NY", "EU", "FV" two-way, "UE" leading
// in only. The piece B-C can be left out of the container. 10 m a
// character.
inline const std::vector<std::string> kRoundaboutRows = {
    "        Y        ",  //
    "                 ",  //
    "        N        ",  //
    "  U  E     C  Q  ",  //
    "                 ",  //
    "                 ",  //
    "                 ",  //
    "  V  F     B  P  ",  //
    "        S        ",  //
    "                 ",  //
    "                 ",  //
    "        X        ",
};

inline JunctionDrawing roundabout(const std::vector<std::string>& arms, bool bc_written = true) {
  JunctionDrawing d(kRoundaboutRows, 10);
  for (const char* w : {"SB", "BC", "CN", "NE", "EF", "FS"})
    d.way({w, 6, 1, 0x100, "", "", std::string(w) == "BC" && !bc_written});
  d.way({"XS"});
  for (const std::string& a : arms) {
    if (a == "UE")
      d.way({"UE", 6, 1});  // leads in only
    else
      d.way({a});
  }
  return d;
}

// An ordinary road A-B, a link B-C (class 5) onto a motorway C-D, and a
// road B-E leaving at B. 10 m a character.
inline JunctionDrawing entering_highway() {
  JunctionDrawing d({
                        "          E                   ",
                        "                              ",
                        "                    C         D",
                        "                              ",
                        "                              ",
                        "A         B                   ",
                    },
                    10);
  d.way({"AB"}).way({"BC", 5, 1, 0x200}).way({"CD", 0, 1}).way({"BE"});
  return d;
}

}  // namespace zgeo_test

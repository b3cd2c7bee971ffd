// zgeo-match CONTAINER.cdt TRACK [--speed M/S] [--interval MS]
#include <iostream>
#include <string>
#include <vector>

#include "match/TrackMatcher.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zgeo_match::run_match_tool(args, std::cout, std::cerr);
}

// zgeo-tmc CONTAINER.cdt COUNTRY TABLE LOCATION DIRECTION EXTENT
#include <iostream>
#include <string>
#include <vector>

#include "tmc/TmcQuery.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zgeo_tmc::run_tmc_tool(args, std::cout, std::cerr);
}

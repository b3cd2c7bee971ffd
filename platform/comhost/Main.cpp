// zgeo-comhost: a page that hosts COM controls, without a browser (see
// zcomhost/HostCommand.h for the command line).
#include <iostream>
#include <string>
#include <vector>

#include "zcomhost/HostCommand.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zcomhost::host_main(args, std::cout, std::cerr);
}

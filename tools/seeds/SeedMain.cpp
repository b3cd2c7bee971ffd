// zgeo-fuzz-seeds OUTDIR: writes the seed corpus of every fuzz target into
// OUTDIR/<target>/seed_<n>, from the fixture writers.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "seeds/SeedRegistry.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zgeo-fuzz-seeds OUTDIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const auto& [target, make] : zgeo_seeds::registry()) {
    const std::filesystem::path dir = root / target;
    std::filesystem::create_directories(dir);
    int n = 0;
    for (const auto& seed : make()) {
      std::ofstream out(dir / ("seed_" + std::to_string(n++)), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
    std::printf("%s: %d seeds\n", target.c_str(), n);
  }
  return 0;
}

/*
 * Gathers the seed makers in one map while static objects are initialised, so that main can walk
 * it and call each.
 */
#pragma once
// Seed generators register under their fuzz target's name:
//   ZGEO_SEEDS(fuzz_gunzip) { return {...}; }
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zgeo_seeds {

using Seeds = std::vector<std::vector<uint8_t>>;
using SeedMaker = std::function<Seeds()>;

inline std::map<std::string, SeedMaker>& registry() {
  // Created on first use, so registering works whichever source file is initialised first.
  static std::map<std::string, SeedMaker> r;
  return r;
}

struct Register {
  Register(const char* name, SeedMaker make) { registry()[name] = std::move(make); }
};

}  // namespace zgeo_seeds

// Declares the maker, registers it through a static object, then opens the definition whose body
// follows the macro.
#define ZGEO_SEEDS(target)                                                  \
  static zgeo_seeds::Seeds make_seeds_##target();                           \
  static zgeo_seeds::Register register_seeds_##target(#target, make_seeds_##target); \
  static zgeo_seeds::Seeds make_seeds_##target()

// Converts small OpenStreetMap extracts built from the input (see
// seeds/OsmFuzzInput.h) with the sample-data builder. Errors it reports
// are fine; anything else (a crash, a writer refusing what the builder
// asked of it, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "ScratchFile.h"
#include "osm2cdt/Osm2Cdt.h"
#include "seeds/OsmFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  const zgeo_seeds::OsmFuzzCase c = zgeo_seeds::osm_fuzz_case(data, size);
  // libosmium tells the format by the file name's suffix.
  static const std::string input = zgeo_fuzz::scratch_path() + ".osm", output = zgeo_fuzz::scratch_path() + ".cdt";
  static const bool removed_at_exit = std::atexit([] {
    std::remove(input.c_str());
    std::remove(output.c_str());
  }) == 0;
  (void)removed_at_exit;
  std::FILE* f = std::fopen(input.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(c.xml.data(), 1, c.xml.size(), f);
  std::fclose(f);
  zgeo_osm::ConvertOptions options;
  options.input = input;
  options.output = output;
  if (c.box) options.box = zgeo_osm::GeoBox{c.west, c.south, c.east, c.north};
  try {
    zgeo_osm::convert_osm(options);
  } catch (const std::runtime_error&) {
  }
  return 0;
}

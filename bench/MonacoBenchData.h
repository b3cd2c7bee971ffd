#pragma once
// The converted Monaco extract and a resource file for the render
// benchmarks, made once per program in a temporary folder.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "fixtures/MapResourceWriter.h"
#include "fixtures/TestFonts.h"
#include "render/MapFrame.h"
#include "fixtures/PoiSymbolIcons.h"

namespace zgeo_bench {

// The converted extract and a resource file, made once in a temporary folder.
struct MonacoData {
  MonacoData() : extract("monaco.osm.pbf", ConvertedExtract::kConvertOnly) {
    if (!extract.ready) return;
    dir = extract.dir;
    zgeo_fixtures::MapResources resources =
        zgeo_fixtures::default_map_resources(zgeo_fixtures::read_file(zgeo_fixtures::dejavu_sans_path()));
    resources.icons = zgeo_fixtures::poi_icons(zgeo_fixtures::default_symbols_dir(), nullptr);
    const zgeo_fixtures::Bytes res = zgeo_fixtures::write_map_resources(resources);
    std::ofstream(dir + "/resource.db", std::ios::binary).write(reinterpret_cast<const char*>(res.data()),
                                                                  static_cast<std::streamsize>(res.size()));
    ready = true;
  }
  zgeo_render::FrameOptions options(double mpp, int32_t tilt, std::vector<uint16_t> layers = {}) const {
    zgeo_render::FrameOptions o;
    o.map = extract.output;
    o.resources = dir + "/resource.db";
    o.fonts = dir;  // no extra faces
    o.latitude = 43.7384;
    o.longitude = 7.4246;
    o.resolution = zgeo_render::resolution_for_metres_per_pixel(mpp);
    o.tilt = tilt;
    o.layers = std::move(layers);
    return o;
  }
  ConvertedExtract extract;
  std::string dir;
  bool ready = false;
};

inline const MonacoData& monaco() {
  static const MonacoData data;
  return data;
}

// Opens a Monaco frame at the benchmark's first argument in metres per
// pixel × 10, with the tilt and layers given; false, the benchmark skipped
// with the reason, without the shared data or when the frame does not open.
inline bool open_monaco_frame(benchmark::State& state, zgeo_render::MapFrame& frame, int32_t tilt = 0,
                              std::vector<uint16_t> layers = {}) {
  if (!monaco().ready) {
    state.SkipWithError("no shared data (monaco.osm.pbf)");
    return false;
  }
  std::string error;
  if (!frame.open(monaco().options(static_cast<double>(state.range(0)) / 10.0, tilt, std::move(layers)), &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

}  // namespace zgeo_bench

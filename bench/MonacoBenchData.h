#pragma once
// The converted Monaco extract and a resource file for the render
// benchmarks, made once per program in a temporary folder.
#include <fstream>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "fixtures/MapResourceWriter.h"
#include "fixtures/TestFonts.h"
#include "render/MapFrame.h"

namespace zgeo_bench {

// The converted extract and a resource file, made once in a temporary folder.
struct MonacoData {
  MonacoData() : extract("monaco.osm.pbf", ConvertedExtract::kConvertOnly) {
    if (!extract.ready) return;
    dir = extract.dir;
    const zgeo_fixtures::Bytes res = zgeo_fixtures::write_map_resources(
        zgeo_fixtures::default_map_resources(zgeo_fixtures::read_file(zgeo_fixtures::dejavu_sans_path())));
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

}  // namespace zgeo_bench

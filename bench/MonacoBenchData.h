#pragma once
// The converted Monaco extract and a resource file for the render
// benchmarks, made once per program in a temporary folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fixtures/MapResourceWriter.h"
#include "fixtures/TestFonts.h"
#include "osm2cdt/Osm2Cdt.h"
#include "render/MapFrame.h"
#include "fixtures/PoiSymbolIcons.h"

namespace zgeo_bench {

// The converted extract and a resource file, made once in a temporary folder.
struct MonacoData {
  MonacoData() {
    const std::string extract = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
    if (!std::filesystem::exists(extract)) return;
    dir = (std::filesystem::temp_directory_path() / ("zgeo-bench-render-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    zgeo_osm::ConvertOptions options;
    options.input = extract;
    options.output = dir + "/monaco.cdt";
    zgeo_osm::convert_osm(options);
    zgeo_fixtures::MapResources resources =
        zgeo_fixtures::default_map_resources(zgeo_fixtures::read_file(zgeo_fixtures::dejavu_sans_path()));
    resources.icons = zgeo_fixtures::poi_icons(zgeo_fixtures::default_symbols_dir(), nullptr);
    const zgeo_fixtures::Bytes res = zgeo_fixtures::write_map_resources(resources);
    std::ofstream(dir + "/resource.db", std::ios::binary).write(reinterpret_cast<const char*>(res.data()),
                                                                  static_cast<std::streamsize>(res.size()));
    ready = true;
  }
  ~MonacoData() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
  zgeo_render::FrameOptions options(double mpp, int32_t tilt, std::vector<uint16_t> layers = {}) const {
    zgeo_render::FrameOptions o;
    o.map = dir + "/monaco.cdt";
    o.resources = dir + "/resource.db";
    o.fonts = dir;  // no extra faces
    o.latitude = 43.7384;
    o.longitude = 7.4246;
    o.resolution = zgeo_render::resolution_for_metres_per_pixel(mpp);
    o.tilt = tilt;
    o.layers = std::move(layers);
    return o;
  }
  std::string dir;
  bool ready = false;
};

inline const MonacoData& monaco() {
  static const MonacoData data;
  return data;
}

}  // namespace zgeo_bench

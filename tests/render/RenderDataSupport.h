#pragma once
// The converted Monaco container and the resource file that the render
// tests' CTest setup writes once per run, and the options of a Monaco
// frame. Tests skip when the files are not there (no shared data, or the
// test binary run on its own before ctest).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/TestFonts.h"
#include "render/MapFrame.h"
#include "support/ImageCompare.h"

namespace zgeo_test {

inline std::string render_data_path(const std::string& name) { return std::string(ZGEO_RENDER_DATA_DIR) + "/" + name; }
inline std::string monaco_container() { return render_data_path("monaco.cdt"); }
inline std::string render_resources() { return render_data_path("resource.db"); }
// The image tiles of the Monaco view, drawn from monaco.cdt by zgeo-tiles,
// and the container converted again with their offline packages.
inline std::string monaco_tile_folder() { return render_data_path("monaco-tiles"); }
inline std::string monaco_tiled_container() { return render_data_path("monaco-with-tiles.cdt"); }
inline std::string monaco_package_folder() { return render_data_path("monaco-image-packages"); }
// The relief tiles zgeo-tiles made of the same box from the SRTM heights
// (absent without them), whose package 27 the tiled container holds too.
inline std::string monaco_relief_folder() { return render_data_path("monaco-relief-tiles"); }

// The same extract converted with --country MCO: package 82 over its roads.
inline std::string monaco_country_container() { return render_data_path("monaco-mco.cdt"); }

inline bool render_data_present() {
  return std::filesystem::is_regular_file(monaco_container()) && std::filesystem::is_regular_file(render_resources());
}

#define ZGEO_REQUIRE_RENDER_DATA()                                                                        \
  do {                                                                                                    \
    if (!zgeo_test::render_data_present()) {                                                              \
      GTEST_SKIP() << "no converted Monaco container or resource file in " ZGEO_RENDER_DATA_DIR          \
                      " (run through ctest; the conversion needs the shared OpenStreetMap data)";        \
    }                                                                                                     \
  } while (0)

// The Monaco view of the goldens: 43.7384 N 7.4246 E at 4.5 m per pixel,
// 1024 x 768.
inline zgeo_render::FrameOptions monaco_options(int32_t tilt = 0) {
  zgeo_render::FrameOptions o;
  o.map = monaco_container();
  o.resources = render_resources();
  o.fonts = zgeo_fixtures::fonts_dir();
  o.latitude = 43.7384;
  o.longitude = 7.4246;
  o.resolution = zgeo_render::resolution_for_metres_per_pixel(4.5);
  o.tilt = tilt;
  o.out = "unused.png";
  return o;
}

// The render tests' golden images.
inline const std::string kRenderGoldenDir = std::string(ZGEO_SOURCE_DIR) + "/tests/render/golden";

// Opens a frame with the options, draws it and compares it with the golden
// image of that name.
inline ::testing::AssertionResult frame_matches_golden(const zgeo_render::FrameOptions& options, const std::string& name,
                                                       int tolerance = 0) {
  zgeo_render::MapFrame frame;
  std::string error;
  if (!frame.open(options, &error)) return ::testing::AssertionFailure() << name << ": the frame does not open: " << error;
  frame.draw();
  return matches_golden(frame.image(), kRenderGoldenDir, name, tolerance);
}

}  // namespace zgeo_test

#pragma once
// Test support: compares two images exactly or within a per-channel
// tolerance; on failure writes the actual image and a diff image (changed
// pixels red, the rest a faded copy of the expected image) next to the test
// binary and names them in the failure message. Golden files are read from
// (and, with ZGEO_UPDATE_GOLDEN=1 in the environment, written to) a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "render/PngIO.h"

namespace zgeo_test {

inline int channel_difference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int s = 0; s < 32; s += 8) {
    const int d = std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF));
    worst = d > worst ? d : worst;
  }
  return worst;
}

// Where failed comparisons write their images: $ZGEO_TEST_OUTPUT_DIR, or a
// folder in the system's temporary directory; never the source tree.
inline std::filesystem::path image_output_dir() {
  const char* dir = std::getenv("ZGEO_TEST_OUTPUT_DIR");
  std::filesystem::path path =
      dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "zgeo-image-diffs";
  std::filesystem::create_directories(path);
  return path;
}

inline ::testing::AssertionResult images_match(const zgeo_render::Image& actual, const zgeo_render::Image& expected,
                                               int tolerance, const std::string& name) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                         << ", expected " << expected.width << "x" << expected.height;
  }
  zgeo_render::Image diff = expected;
  size_t bad = 0;
  int worst = 0;
  for (size_t i = 0; i < actual.pixels.size(); ++i) {
    const int d = channel_difference(actual.pixels[i], expected.pixels[i]);
    worst = d > worst ? d : worst;
    if (d > tolerance) {
      ++bad;
      diff.pixels[i] = 0xFF0000FF;
    } else {
      const uint32_t e = expected.pixels[i];
      const uint32_t grey = (((e & 0xFF) + ((e >> 8) & 0xFF) + ((e >> 16) & 0xFF)) / 3 + 510) / 3;
      diff.pixels[i] = 0xFF000000 | grey << 16 | grey << 8 | grey;
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  const std::string actual_path = (image_output_dir() / (name + ".actual.png")).string();
  const std::string diff_path = (image_output_dir() / (name + ".diff.png")).string();
  zgeo_render::write_png(actual_path, actual);
  zgeo_render::write_png(diff_path, diff);
  return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ (worst channel difference "
                                       << worst << ", tolerance " << tolerance << "); wrote "
                                       << std::filesystem::absolute(actual_path) << " and "
                                       << std::filesystem::absolute(diff_path);
}

// Compares with the golden file dir/name.png (rewritten first when
// ZGEO_UPDATE_GOLDEN=1).
inline ::testing::AssertionResult matches_golden(const zgeo_render::Image& actual, const std::string& dir,
                                                 const std::string& name, int tolerance = 0) {
  const std::string path = dir + "/" + name + ".png";
  const char* update = std::getenv("ZGEO_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") zgeo_render::write_png(path, actual);
  zgeo_render::Image expected;
  if (!zgeo_render::read_png(path, &expected)) {
    return ::testing::AssertionFailure() << "missing golden image " << path
                                         << " (run with ZGEO_UPDATE_GOLDEN=1 to write it)";
  }
  return images_match(actual, expected, tolerance, name);
}

}  // namespace zgeo_test

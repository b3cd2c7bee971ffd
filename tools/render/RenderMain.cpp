// zgeo-render: draws one frame of a converted container into a PNG file
// (see kRenderUsage); --time N draws N more frames and prints their times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "render/MapFrame.h"

// Returns 2 for arguments that cannot be used, and 1 when the frame cannot be opened or the
// picture cannot be written.
int main(int argc, char** argv) {
  zgeo_render::FrameOptions options;
  std::string error;
  if (!zgeo_render::parse_frame_options(argc, argv, &options, &error)) {
    std::cerr << "zgeo-render: " << error << "\n" << zgeo_render::kRenderUsage;
    return 2;
  }
  zgeo_render::MapFrame frame;
  if (!frame.open(options, &error)) {
    std::cerr << "zgeo-render: " << error << "\n";
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  // Started after open, so loading the inputs is not part of the first frame's time.
  const Clock::time_point start = Clock::now();
  frame.draw();
  const double first = ms(Clock::now() - start);
  // The default of -1 and a count of 0 both skip this block, so times is never empty when it is
  // indexed below.
  if (options.time_frames > 0) {
    std::vector<double> times;
    for (int32_t i = 0; i < options.time_frames; ++i) {
      const Clock::time_point t = Clock::now();
      frame.draw();
      times.push_back(ms(Clock::now() - t));
    }
    std::sort(times.begin(), times.end());
    // With an even count this is the upper of the two middle values: index 5 of 10.
    const double median = times[times.size() / 2];
    // 100 frames give index 95; 10 frames give index 9, which is simply the slowest.
    const double p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    std::printf("first %.3f ms, median %.3f ms, p95 %.3f ms over %d frames\n", first, median, p95,
                options.time_frames);
  }
  // Written last, so that copying and encoding the picture do not count in the times.
  if (!zgeo_render::write_png(options.out, frame.image())) {
    std::cerr << "zgeo-render: cannot write " << options.out << "\n";
    return 1;
  }
  return 0;
}

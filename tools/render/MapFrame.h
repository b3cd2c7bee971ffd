#pragma once
// A map frame as the render tools draw it: the options of zgeo-render, and
// a renderer over a converted container with its resources and fonts,
// drawing into a buffer of its own. Tests, benchmarks and the tool share it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/PngIO.h"

namespace zcore {
class GGfx;
class GMapDataManager;
class GMapRenderer;
}  // namespace zcore

namespace zgeo_render {

struct FrameOptions {
  std::string map;
  std::string resources;
  std::string fonts;
  double latitude = 0;
  double longitude = 0;
  uint32_t resolution = 0;  // pixels per turn; from --mpp, --resolution or --zoom
  int32_t width = 1024;
  int32_t height = 768;
  int32_t rotation = 0;
  int32_t tilt = 0;
  int32_t api_map_type = 1;  // normal 1, satellite 2, hybrid 3, relief 4
  bool night = false;
  std::vector<uint16_t> layers;  // a draw-order list in place of the type's
  int32_t time_frames = -1;     // --time N: N more frames timed
  // Downloads: the map server ("host:port"; empty: none) and the image-tile
  // host pattern (empty: the manager's default).
  std::string map_server;
  std::string image_tile_host;
  // The disk cache folder, kept after the frame; empty: a temporary folder
  // removed with the frame.
  std::string cache_root;
  std::string out;
};

// The resolution of M metres per pixel: 4,000,786,300 / (100 x M).
uint32_t resolution_for_metres_per_pixel(double metres);

// zgeo-render's arguments (argv[0] skipped); false with a message.
bool parse_frame_options(int argc, const char* const* argv, FrameOptions* out, std::string* error);
extern const char kRenderUsage[];

class MapFrame {
 public:
  MapFrame();
  ~MapFrame();
  MapFrame(const MapFrame&) = delete;
  MapFrame& operator=(const MapFrame&) = delete;

  // Loads the resources and fonts, opens the container (its disk cache in
  // a temporary folder removed with the frame) and sets up the view; false
  // with a message when an input is missing or unreadable. Codes of the
  // map type without a layer class get layers that draw nothing, so the
  // QNode pass covers the data levels of the whole map type.
  bool open(const FrameOptions& options, std::string* error);
  void draw();
  Image image() const;

  zcore::GMapRenderer& renderer() { return *m_renderer; }
  zcore::GMapDataManager& manager() { return *m_manager; }

 private:
  void close();

  std::vector<uint32_t> m_pixels;
  std::vector<uint16_t> m_layers;
  std::unique_ptr<zcore::GGfx> m_gfx;
  std::unique_ptr<zcore::GMapDataManager> m_manager;
  std::unique_ptr<zcore::GMapRenderer> m_renderer;
  std::string m_cache_root;
  bool m_fonts_loaded = false;
};

}  // namespace zgeo_render

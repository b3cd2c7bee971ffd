/*
 * Turns command-line arguments into frame options and renders one map view into a pixel buffer
 * owned by the frame. open builds a chain in which the later parts use the earlier ones: resources
 * and fonts, the data manager over the map container, the drawing target over the pixels, then the
 * renderer over both. close takes it down in reverse and runs before each open and on destruction.
 * The usual sequence is parse_frame_options, open, draw and image.
 */
#include "render/MapFrame.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/files/GFile.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/MapResources.h"
#include "render/gfx/GGfx.h"
#include "render/layers/GRenderLayer.h"
#include "render/text/FontFolder.h"
#include "render/text/FontList.h"

namespace zgeo_render {
namespace {

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A whole number or a finite decimal, nothing after it.
bool parse_double(const std::string& text, double* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // strtod sets errno when the number is out of range and stops at the first character it cannot
  // use, so "7.4m" fails. It also accepts "inf" and "nan", which isfinite turns away.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool parse_int(const std::string& text, int64_t lo, int64_t hi, int64_t* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 lets the prefix choose the notation: "0x10" is 16 and "010" is 8.
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool split_pair(const std::string& text, char sep, std::string* a, std::string* b) {
  // Splits at the first separator only. A second one stays in b, where the number parsers reject
  // it: "640x480x2" leaves "480x2".
  const size_t at = text.find(sep);
  if (at == std::string::npos) return false;
  *a = text.substr(0, at);
  *b = text.substr(at + 1);
  return true;
}

// Map-data layers whose classes have not landed leave their slots empty, so
// the level ranges would hold no data level. Layers that draw nothing stand
// in for them, with the zoom masks of their codes: a frame then walks the
// QNodes the full map type draws. They take every colour record (some
// classes keep more than four parameters), so the colour tables apply whole.
class StandInLayer : public zcore::GRenderLayer {
 public:
  zcore::Status set_param(zcore::GMapRenderer*, uint32_t, uint32_t) override { return zcore::kOk; }
};

void stand_in_for_missing_layers(zcore::GMapRenderer& r) {
  for (const uint16_t* id = r.draw_order(); id && *id != zcore::kEndOfList; ++id) {
    if ((*id & 0xC000) == 0 && !r.get_layer(*id)) r.set_layer(*id, new StandInLayer, true);
  }
  r.apply_zoom_masks(zcore::kZoomMasks);
  r.compute_level_ranges();
}

}  // namespace

const char kRenderUsage[] =
    "usage: zgeo-render --map FILE.cdt --res FILE --fonts DIR --center LAT,LON\n"
    "                   (--mpp M | --resolution R | --zoom N) [--size WxH] [--rotation STEPS]\n"
    "                   [--tilt STEPS] [--type normal|satellite|hybrid|relief] [--night]\n"
    "                   [--layers ID,...] [--time N] --out FILE.png\n";

uint32_t resolution_for_metres_per_pixel(double metres) {
  // The constant is the length of a full turn in centimetres, hence the factor 100. One metre per
  // pixel gives 40007863 pixels per turn, and two metres half of that.
  return static_cast<uint32_t>(4000786300.0 / (100.0 * metres));
}

// Stops at the first bad argument with a message in error; options read before it stay written in
// o. A repeated option overrides its earlier value, and --mpp, --resolution and --zoom all set the
// same resolution, so the last of them wins.
bool parse_frame_options(int argc, const char* const* argv, FrameOptions* o, std::string* error) {
  bool center = false, scale = false;
  auto fail = [&](const std::string& message) {
    *error = message;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Handled before the check for a following value, since it is the one option that takes none.
    if (arg == "--night") {
      o->night = true;
      continue;
    }
    if (i + 1 >= argc) return fail("missing value after " + arg);
    const std::string value = argv[++i];
    int64_t n = 0;
    if (arg == "--map") {
      o->map = value;
    } else if (arg == "--res") {
      o->resources = value;
    } else if (arg == "--fonts") {
      o->fonts = value;
    } else if (arg == "--out") {
      o->out = value;
    } else if (arg == "--center") {
      std::string lat, lon;
      if (!split_pair(value, ',', &lat, &lon) || !parse_double(lat, &o->latitude) ||
          !parse_double(lon, &o->longitude) || o->latitude < -90 || o->latitude > 90 || o->longitude < -180 ||
          o->longitude > 180) {
        return fail("--center wants LAT,LON in degrees, not \"" + value + "\"");
      }
      center = true;
    } else if (arg == "--mpp") {
      double m = 0;
      if (!parse_double(value, &m) || m <= 0) return fail("--mpp wants metres per pixel above 0");
      o->resolution = resolution_for_metres_per_pixel(m);
      scale = true;
    } else if (arg == "--resolution") {
      if (!parse_int(value, 1, 0xFFFFFFFF, &n)) return fail("--resolution wants pixels per turn");
      o->resolution = static_cast<uint32_t>(n);
      scale = true;
    } else if (arg == "--zoom") {
      if (!parse_int(value, 0, 16, &n)) return fail("--zoom wants a level from 0 to 16");
      // A default view serves only as the table from zoom level to scale.
      zcore::GMapView table;
      o->resolution = table.zoom_level_to_scale(static_cast<uint32_t>(n));
      scale = true;
    } else if (arg == "--size") {
      std::string w, h;
      int64_t wv = 0, hv = 0;
      if (!split_pair(value, 'x', &w, &h) || !parse_int(w, 1, 8192, &wv) || !parse_int(h, 1, 8192, &hv)) {
        return fail("--size wants WxH, each 1 to 8192, not \"" + value + "\"");
      }
      o->width = static_cast<int32_t>(wv), o->height = static_cast<int32_t>(hv);
    } else if (arg == "--rotation") {
      if (!parse_int(value, -32768, 32767, &n)) return fail("--rotation wants steps of 512 a turn");
      o->rotation = static_cast<int32_t>(n);
    } else if (arg == "--tilt") {
      if (!parse_int(value, 0, 127, &n)) return fail("--tilt wants 0 to 127 steps of 512 a turn");
      o->tilt = static_cast<int32_t>(n);
    } else if (arg == "--type") {
      const char* types[] = {"normal", "satellite", "hybrid", "relief"};
      // Zero marks "no match" while the names are compared. A match stores its position plus one,
      // so "normal" is 1 and "relief" is 4.
      o->api_map_type = 0;
      for (int t = 0; t < 4; ++t) {
        if (value == types[t]) o->api_map_type = t + 1;
      }
      if (o->api_map_type == 0) return fail("--type wants normal, satellite, hybrid or relief");
    } else if (arg == "--layers") {
      o->layers.clear();
      size_t from = 0;
      // The bound includes value.size() so that an empty last item is still parsed and refused:
      // "4," fails, as does an empty list. For "4,16" the items start at 0 and 2, then from
      // becomes 5 and the loop ends.
      while (from <= value.size()) {
        const size_t to = std::min(value.find(',', from), value.size());
        if (!parse_int(value.substr(from, to - from), 0, 0xFFFE, &n)) return fail("--layers wants layer ids");
        o->layers.push_back(static_cast<uint16_t>(n));
        from = to + 1;
      }
    } else if (arg == "--time") {
      if (!parse_int(value, 0, 100000, &n)) return fail("--time wants a number of frames");
      o->time_frames = static_cast<int32_t>(n);
    } else {
      return fail("unknown argument " + arg);
    }
  }
  // center and scale are tracked by flags because their numbers alone would not show whether the
  // user gave them.
  if (o->map.empty() || o->resources.empty() || o->fonts.empty() || o->out.empty() || !center || !scale) {
    return fail("--map, --res, --fonts, --center, a scale and --out are needed");
  }
  return true;
}

MapFrame::MapFrame() = default;

MapFrame::~MapFrame() { close(); }

// The order matters. The renderer gives back its graphics resources while m_gfx still exists, and
// goes before the manager and the target it was set up with. The manager is shut down before its
// cache folder is deleted. Each step tests for its part, so a partly opened or already closed
// frame can be closed too.
void MapFrame::close() {
  if (m_renderer) m_renderer->release_gfx_resources();
  m_renderer.reset();
  if (m_manager) m_manager->shutdown();
  m_manager.reset();
  m_gfx.reset();
  if (m_fonts_loaded) zcore::release_fonts();
  m_fonts_loaded = false;
  if (!m_cache_root.empty()) {
    // The error code overload keeps a failed removal from throwing, which matters because the
    // destructor comes through here.
    std::error_code ignored;
    std::filesystem::remove_all(m_cache_root, ignored);
    m_cache_root.clear();
  }
}

bool MapFrame::open(const FrameOptions& o, std::string* error) {
  // Drops whatever an earlier open built, so a frame can be opened again with other options.
  close();
  if (!std::filesystem::is_regular_file(o.map)) {
    *error = "cannot open the map container " + o.map;
    return false;
  }
  const zcore::Status res = zcore::load_map_resources(widen(o.resources).c_str());
  if (res != zcore::kOk) {
    char code[16];
    std::snprintf(code, sizeof code, "%08x", res);
    *error = "cannot read the resource file " + o.resources + " (status " + code + ")";
    return false;
  }
  // Set before the fonts are loaded, so that close releases them even if a later step of open
  // fails.
  m_fonts_loaded = true;
  zcore::load_font_folder(widen(o.fonts).c_str());

  std::string cache_root = o.cache_root;
  if (cache_root.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zgeo-render-XXXXXX").string();
    // mkdtemp replaces the X characters in pattern with a unique name, so the string must be
    // writable and holds the real path afterwards.
    if (!mkdtemp(pattern.data())) {
      *error = "cannot make a cache folder";
      return false;
    }
    // Only a folder made here is remembered in m_cache_root; one given by the caller is used but
    // not deleted by close.
    cache_root = m_cache_root = pattern;
  }
  m_manager = std::make_unique<zcore::GMapDataManager>();
  if (!o.map_server.empty()) {
    m_manager->set_map_server_host(o.map_server.c_str());
    m_manager->set_map_server_timeout_ms(5000);
  }
  if (!m_manager->set_image_tile_host(o.image_tile_host.c_str())) {
    *error = "the image-tile host wants one \"%03x\" field, not \"" + o.image_tile_host + "\"";
    return false;
  }
  auto* file = new zcore::GFile;
  if (file->open(widen(o.map).c_str(), zcore::GFile::kOpenReadOnly) != zcore::kOk) {
    // The file has not been handed to the manager yet, so it is still deleted here.
    delete file;
    *error = "cannot open the map container " + o.map;
    return false;
  }
  if (m_manager->init(file, widen(cache_root).c_str(), 0) != zcore::kOk) {
    *error = "cannot read the map container " + o.map;
    return false;
  }

  m_pixels.assign(static_cast<size_t>(o.width) * static_cast<size_t>(o.height), 0);
  m_gfx = std::make_unique<zcore::GGfx>();
  // The target draws straight into m_pixels, so the vector must not be resized while m_gfx is in
  // use. The third argument is the row length in bytes, four per pixel: 640 pixels make 2560.
  m_gfx->set_target(m_pixels.data(), o.width, static_cast<uint32_t>(o.width) * 4, o.height, zcore::kTargetDirect);
  m_renderer = std::make_unique<zcore::GMapRenderer>();
  zcore::GMapRenderer& r = *m_renderer;
  if (r.init(m_gfx.get(), m_manager.get()) != zcore::kOk) {
    *error = "cannot set up the renderer";
    return false;
  }
  r.set_map_type(zcore::GMapRenderer::map_type_of_api(o.api_map_type));
  stand_in_for_missing_layers(r);
  r.set_night_colors(o.night);
  if (!o.layers.empty()) {
    // The list is kept in a member, closed with the end marker, because the renderer is given a
    // bare pointer to it. The level ranges are computed again since the drawn layers have changed.
    m_layers = o.layers;
    m_layers.push_back(zcore::kEndOfList);
    r.apply_draw_order(m_layers.data());
    r.compute_level_ranges();
  }
  r.set_center(zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(o.latitude, o.longitude)));
  r.set_resolution(o.resolution);
  // The parser limits rotation to -32768 to 32767, so the cast keeps the value; a quarter turn is
  // 128 steps.
  r.set_orientation(static_cast<int16_t>(o.rotation));
  r.set_tilt(static_cast<int16_t>(o.tilt));
  return true;
}

void MapFrame::draw() {
  if (m_renderer) m_renderer->draw();
}

Image MapFrame::image() const {
  Image image;
  // Without a drawing target the result is a default Image. Otherwise the pixels are copied, so
  // the image stays valid after close or another draw.
  if (!m_gfx) return image;
  image.width = m_gfx->width();
  image.height = m_gfx->height();
  image.pixels = m_pixels;
  return image;
}

}  // namespace zgeo_render

/*
 * Opens a finished container through the map data manager, generates the corridor data from its
 * bounds and writes it to a file of its own. The manager works offline with a temporary cache
 * folder, which is removed on return and on exceptions alike.
 */
#include "osm2cdt/QuadRouteBuilder.h"

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "common/files/GFile.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"

namespace zgeo_osm {

namespace {

// Copies byte by byte without decoding, so it suits ASCII paths.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A private cache folder for the manager, removed afterwards.
struct ScratchCache {
  ScratchCache() {
    std::string t = (std::filesystem::temp_directory_path() / "zgeo-quadroute-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the path is stored only after the call.
    if (!mkdtemp(t.data())) throw std::runtime_error("cannot create a cache folder for the corridor file");
    path = t;
  }
  ~ScratchCache() {
    // The overload with an error code is used so that a failed removal does not throw from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

QuadRouteSummary write_quad_route_file(const std::string& container, const std::string& path) {
  QuadRouteSummary summary;
  // Declared before the manager so that it is destroyed after it, when the cache folder is no
  // longer in use.
  ScratchCache cache;
  zcore::GMapDataManager manager;
  auto* file = new zcore::GFile;
  if (file->open(widen(container).c_str(), zcore::GFile::kOpenReadOnly) != 0) {
    delete file;
    throw std::runtime_error("cannot open " + container + " for the corridor file");
  }
  if (manager.init(file, widen(cache.path + "/cache").c_str(), 0) != 0)
    throw std::runtime_error("cannot read " + container + " for the corridor file");
  manager.set_online(false);
  const zcore::GGeoRect r = manager.dataset_bounds(0);
  const zgeo_fixtures::QuadBox box = zgeo_fixtures::quad_box(r.x, r.y, r.width, r.height);
  const zgeo_fixtures::Bytes bytes =
      zgeo_fixtures::generate_quad_routes(manager, box, kQuadRouteGridLevel, &summary.stats).write();
  // The bytes are complete by now; generating them needs the manager still running.
  manager.shutdown();
  write_atomically(path, bytes);
  summary.written = true;
  summary.bytes = bytes.size();
  return summary;
}

void print_quad_route_summary(std::ostream& out, const QuadRouteSummary& s) {
  if (!s.written) return;
  out << "corridor file: " << s.bytes << " bytes, quads: " << s.stats.quads << ", crossings: " << s.stats.crossings
      << ", exits: " << s.stats.exits << ", sides cut at 32 crossings: " << s.stats.cut_sides << " ("
      << s.stats.cut_crossings << " crossings left out), entries cut at 63 exits: " << s.stats.cut_entries << "\n";
}

}  // namespace zgeo_osm

/*
 * Looks up one TMC location in a dataset and prints what it resolves to. The arguments are checked
 * and converted first, then the container is opened through a map data manager with a scratch
 * cache. A message built from the numbers is resolved against the dataset's bounds, and its names,
 * elements and points are copied out before the manager shuts down.
 */
#include "tmc/TmcQuery.h"

#include <cstdlib>
#include <iomanip>

#include "cli/ScratchCache.h"
#include "cli/Utf8Text.h"
#include "common/files/GFile.h"
#include "common/geometry/GPolyline.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "traffic/source/TMCMessageSource.h"

namespace zgeo_tmc {
namespace {

// Base 0 lets strtoul read 0x10 as 16 and, by its leading zero, 010 as 8. Overflow returns the
// greatest unsigned long, which the limit rejects; `out` changes only on success.
bool parse_number(const std::string& text, uint32_t limit, uint32_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (*end != '\0' || v > limit) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

bool resolve_tmc_location(const std::string& container, uint32_t country, uint32_t table, uint32_t location,
                          uint32_t direction, uint32_t extent, TmcResolution& out, std::ostream& err) {
  // Declared before the manager, so it is destroyed after it.
  zgeo_cli::ScratchCache cache("zgeo-tmc");
  auto* file = new zcore::GFile;
  const std::u16string wide(container.begin(), container.end());
  if (cache.path.empty() || file->open(wide.c_str(), zcore::GFile::kOpenReadOnly) != 0) {
    // The file is deleted here only while the manager has not received it.
    delete file;
    err << "zgeo-tmc: cannot open " << container << "\n";
    return false;
  }
  zcore::GMapDataManager manager;
  if (manager.init(file, cache.wide().c_str(), 0) != zcore::kOk) {
    err << "zgeo-tmc: " << container << " is no dataset\n";
    return false;
  }
  bool resolved = false;
  {
    const zcore::GGeoRect r = manager.dataset_bounds(0);
    const zcore::GGeoArea_bbox area(r.x, r.y, r.x + r.width, r.y + r.height);
    zcore::TMCMessageSource source(&manager, nullptr, 0, 0);
    // The casts would silently cut larger values, so callers must keep to 8 bits for country,
    // direction and extent and 16 for table and location, as run_tmc_tool does.
    zcore::TMCMessage message =
        zcore::TMCMessage::at_location(static_cast<uint8_t>(country), static_cast<uint16_t>(table),
                                       static_cast<uint16_t>(location), static_cast<uint8_t>(direction),
                                       static_cast<uint8_t>(extent));
    if (source.resolve_location(message, area, nullptr) == 0) {
      resolved = true;
      // Names are appended while elements and points are replaced, so `out` should start empty.
      for (const zcore::GString& n : message.get_names()) out.names.push_back(zgeo_cli::utf8(n));
      out.elements.assign(message.get_elements().begin(), message.get_elements().end());
      out.points.assign(message.get_points().begin(), message.get_points().end());
      out.length_m = zcore::GPolyline::length_m(message.get_points().data(), message.get_points().size());
    } else {
      err << "zgeo-tmc: location " << location << " does not resolve locally\n";
    }
  }
  // The block above ends first, so the source and the message, which work on the manager, are gone
  // before it shuts down.
  manager.shutdown();
  return resolved;
}

int run_tmc_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  uint32_t country = 0, table = 0, location = 0, direction = 0, extent = 0;
  // The count is tested first, so the indexing after it stays in range.
  if (args.size() != 6 || !parse_number(args[1], 255, country) || !parse_number(args[2], 65535, table) ||
      !parse_number(args[3], 65535, location) || !parse_number(args[4], 255, direction) ||
      !parse_number(args[5], 255, extent)) {
    err << "usage: zgeo-tmc CONTAINER.cdt COUNTRY TABLE LOCATION DIRECTION EXTENT\n"
           "  COUNTRY 255 (0xFF) for any country; DIRECTION 1 negative, 0 positive\n";
    return 2;
  }
  TmcResolution r;
  if (!resolve_tmc_location(args[0], country, table, location, direction, extent, r, err)) return 1;
  for (const std::string& n : r.names) out << "name: " << n << "\n";
  // setw lasts for one value and is therefore repeated; std::dec restores decimal for the counts
  // below.
  for (const zcore::ElementId& id : r.elements)
    out << "element: " << std::hex << std::setw(8) << std::setfill('0') << id.qnr << ":" << std::setw(8)
        << id.index_word << std::dec << "\n";
  out << "points: " << r.points.size() << "\n";
  out << "length: " << r.length_m << " m\n";
  return 0;
}

}  // namespace zgeo_tmc

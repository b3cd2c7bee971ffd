/*
 * Moves image packages between a folder on disk, a map keyed by (qnr, id) and the coarse views of
 * a container. One switch from package id to level decides what counts as an image package, and
 * the writer, the reader and the table all go through it. The writer checks each key before it
 * touches the disk, the reader checks each name and level before it loads the body, and
 * add_image_packages hands the resulting map on to the views.
 */
#include "osm2cdt/ImagePackages.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "common/geometry/Qnr.h"

namespace zgeo_osm {

namespace fs = std::filesystem;

uint32_t image_package_level(uint32_t id) {
  switch (id) {
    case 27: return 9;
    case 34: return 10;
    case 99: return 12;
    case 98: return 14;
    case 96: case 97: return 15;
    default: return 0;
  }
}

using zcore::qnr_level;

namespace {

// Level 0 is tested first because it stands for an unknown id, not for a level to compare with. Id
// 34 asks for level 10, so a level-12 qnr under it throws.
void check_level(uint32_t qnr, uint32_t id, const std::string& where) {
  const uint32_t level = image_package_level(id);
  if (level == 0) throw std::runtime_error(where + ": package " + std::to_string(id) + " is no image package");
  if (qnr_level(qnr) != level)
    throw std::runtime_error(where + ": package " + std::to_string(id) + " belongs to level-" + std::to_string(level) +
                             " nodes");
}

// A decimal id or eight hexadecimal digits with nothing else.
bool parse_number(const std::string& text, int base, size_t digits, uint32_t* out) {
  // digits 0 means no fixed width. The cap of ten characters keeps stoull from overflowing: ten
  // hexadecimal digits stay below 2^40.
  if (text.empty() || (digits && text.size() != digits) || text.size() > 10) return false;
  // stoull alone would skip leading blanks, take a sign or "0x" and stop quietly at trailing text.
  for (char c : text) {
    const bool ok = base == 10 ? (c >= '0' && c <= '9') : std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (!ok) return false;
  }
  const unsigned long long v = std::stoull(text, nullptr, base);
  // 4294967296 has ten digits and passes the length test, but does not fit 32 bits.
  if (v > 0xFFFFFFFFull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

void write_image_package_folder(const std::string& folder, const ImagePackages& packages) {
  if (fs::exists(folder)) throw std::runtime_error(folder + " exists already");
  for (const auto& [key, body] : packages) check_level(key.first, key.second, folder);
  const fs::path partial = folder + ".partial";
  std::error_code ignored;
  // Leftovers of an interrupted run would otherwise be renamed into the result.
  fs::remove_all(partial, ignored);
  try {
    for (const auto& [key, body] : packages) {
      char name[16];
      std::snprintf(name, sizeof name, "%08X.pkg", key.first);
      const fs::path dir = partial / std::to_string(key.second);
      fs::create_directories(dir);
      std::ofstream out(dir / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
      if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
    }
    // An empty map creates no directory in the loop, and the rename would then have no source.
    fs::create_directories(partial);
    fs::rename(partial, folder);
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(partial, ignored);
    throw std::runtime_error(e.what());
  } catch (...) {
    fs::remove_all(partial, ignored);
    throw;
  }
}

ImagePackages read_image_package_folder(const std::string& folder) {
  if (!fs::is_directory(folder)) throw std::runtime_error("no package folder " + folder);
  ImagePackages out;
  for (const fs::directory_entry& dir : fs::directory_iterator(folder)) {
    uint32_t id = 0;
    if (!dir.is_directory() || !parse_number(dir.path().filename().string(), 10, 0, &id))
      throw std::runtime_error(dir.path().string() + ": not a package id folder");
    if (image_package_level(id) == 0)
      throw std::runtime_error(dir.path().string() + ": package " + std::to_string(id) + " is no image package");
    for (const fs::directory_entry& file : fs::directory_iterator(dir.path())) {
      const fs::path name = file.path().filename();
      uint32_t qnr = 0;
      if (!file.is_regular_file() || name.extension() != ".pkg" || !parse_number(name.stem().string(), 16, 8, &qnr))
        throw std::runtime_error(file.path().string() + ": not a package file QNR.pkg");
      check_level(qnr, id, file.path().string());
      std::ifstream in(file.path(), std::ios::binary);
      zgeo_fixtures::Bytes body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (body.empty()) throw std::runtime_error(file.path().string() + ": empty package");
      out[{qnr, id}] = std::move(body);
    }
  }
  return out;
}

std::vector<zgeo_fixtures::PackageTableEntry> image_package_table(const ImagePackages& packages) {
  // The set gives one entry per id in ascending order, however many nodes carry it: (a, 96), (b,
  // 96) and (a, 27) give 27, then 96.
  std::set<uint32_t> ids;
  for (const auto& entry : packages) ids.insert(entry.first.second);
  std::vector<zgeo_fixtures::PackageTableEntry> table;
  for (uint32_t id : ids) table.push_back({id, image_package_level(id), 0, 255});
  return table;
}

// Call it once for a pair of arguments: counts and table entries are added to what the views hold,
// so a second call would double both.
void add_image_packages(const ImagePackages& packages, CoarseViews& views) {
  for (const auto& [key, body] : packages) {
    views.bodies[key] = body;
    ++views.items[key.second];
  }
  for (const zgeo_fixtures::PackageTableEntry& e : image_package_table(packages)) views.table.push_back(e);
}

}  // namespace zgeo_osm

#pragma once
// The offline image packages a container takes from a package folder
// (zgeo-tiles package): one file "ID/QNR.pkg" per package, ID the package
// id in decimal and QNR the node's qnr in eight hexadecimal digits.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/FixtureBytes.h"
#include "fixtures/HeaderWriter.h"
#include "osm2cdt/CoarseViews.h"

namespace zgeo_osm {

using ImagePackages = std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes>;  // by (qnr, id)

// The package level of the image codes: the relief 27 at 9, 34 at 10, 99
// at 12, 98 at 14, 96 and 97 at 15; 0 for other ids.
uint32_t image_package_level(uint32_t id);

// Writes the packages into a new folder (built beside it and renamed, so a
// failure leaves none); throws std::runtime_error when the folder exists,
// a package is not an image package at its level, or writing fails.
void write_image_package_folder(const std::string& folder, const ImagePackages& packages);

// The folder's packages; throws std::runtime_error for a missing folder, a
// file or folder of another name, or a package at the wrong level.
ImagePackages read_image_package_folder(const std::string& folder);

// The package-table entries of the ids among the packages.
std::vector<zgeo_fixtures::PackageTableEntry> image_package_table(const ImagePackages& packages);

// Puts the packages into the coarse views' bodies with their table entries
// (the views travel into the container as extra packages).
void add_image_packages(const ImagePackages& packages, CoarseViews& views);

}  // namespace zgeo_osm

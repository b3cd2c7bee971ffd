// zgeo-tiles: the Monaco tiles it drew for the render tests, the offline
// packages made from a written tile folder (single images and mosaics,
// bottom row first), the package folder zgeo-osm2cdt --tiles reads, and the
// refusals of bad inputs, which leave no folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "common/geometry/Qnr.h"
#include "fixtures/JpegWriter.h"
#include "osm2cdt/ImagePackages.h"
#include "render/RenderDataSupport.h"
#include "common/memory/Mem.h"
#include "render/image/JpegDecoder.h"
#include "render/layers/tiles/OfflineTilePackage.h"
#include "render/layers/tiles/TilePath.h"
#include "render/tools/ToolRun.h"
#include "support/TempDir.h"
#include "tiles/TileSet.h"

namespace {

namespace fs = std::filesystem;
using zgeo_fixtures::Bytes;
using zgeo_test::TempDir;

// Feeds small solid-colour JPEGs through the packaging functions in process, and runs the built
// tools as programs for bad inputs. Tests that package tiles write them with write_bytes at the
// paths tile_file gives, build packages keyed by node and package id, and compare the images found
// inside byte for byte with a fresh solid_jpeg. The refusal tests also look at the disk for
// leftovers. The Monaco test instead reads tiles drawn beforehand and skips itself where their
// folder is missing.
std::string tile_file(const std::string& folder, zgeo_tiles::TileId tile) {
  std::string path;
  zcore::tile_path(folder + "/", "jpg", tile.qnr, tile.sub, path);
  return path;
}

// A file that cannot be opened gives empty bytes, not an error, so callers have to check for
// emptiness as the Monaco test does.
Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An ofstream creates no folders, so those in the tile's path are made before it opens.
void write_bytes(const std::string& path, const Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A tile picture of one colour, told apart by its index.
Bytes solid_jpeg(uint32_t side, uint32_t index) {
  std::vector<uint8_t> rgb(size_t{side} * side * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    // The red byte wraps at 256 but 37 is odd, so it still differs for every index below 256:
    // index 7 gives 259, stored as 3.
    rgb[i] = static_cast<uint8_t>(index * 37), rgb[i + 1] = static_cast<uint8_t>(index * 11), rgb[i + 2] = 90;
  }
  // The tests encode the expected picture again and compare bytes, so equal arguments have to give
  // equal files.
  return zgeo_fixtures::write_jpeg(rgb.data(), side, side, 3, 80);
}

TEST(TilesTool, MonacoTilesOfEveryLevelAtTheirSides) {
  ZGEO_REQUIRE_RENDER_DATA();
  const std::string folder = zgeo_test::monaco_tile_folder();
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no Monaco image tiles (run through ctest)";
  // The box of the render tests' tile set.
  for (uint32_t level : {10u, 12u, 14u, 16u, 18u}) {
    // A qnr names nodes down to level 15 here; deeper levels are reached as sub-tiles of a
    // level-15 node, so their box is asked for at 15.
    std::vector<uint32_t> qnrs = zgeo_tiles::tiles_in_box(7.39, 43.72, 7.46, 43.76, level > 15 ? 15 : level);
    ASSERT_FALSE(qnrs.empty());
    // Each level-15 node's sub-tiles are all there.
    const uint32_t depth = level > 15 ? level - 15 : 0;
    uint32_t x = 0, y = 0;
    zcore::qnr_split(qnrs.front(), x, y);
    const uint32_t n = 1u << depth;
    for (uint32_t corner : {0u, n - 1}) {
      // Takes two opposite corners of the node's square. At level 18 the depth is 3 and n is 8, so
      // the offsets are (0, 7) and (7, 0); up to level 15 n is 1 and both rounds read the same
      // tile.
      const zgeo_tiles::TileId tile = zgeo_tiles::tile_at((x << depth) + corner, (y << depth) + (n - 1 - corner), level);
      const Bytes jpeg = read_bytes(tile_file(folder, tile));
      ASSERT_FALSE(jpeg.empty()) << "level " << level;
      uint8_t* pixels = nullptr;
      uint32_t w = 0, h = 0;
      EXPECT_EQ(zcore::decode_jpeg_image(jpeg.data(), static_cast<uint32_t>(jpeg.size()), 4, &pixels, &w, &h), 0u);
      // The decoder hands over the pixel buffer, so it is released in each round, before the sizes
      // are compared.
      zcore::mem_free(&pixels);
      EXPECT_EQ(w, zgeo_tiles::tile_side(level)) << level;
      EXPECT_EQ(h, zgeo_tiles::tile_side(level)) << level;
    }
  }
}

TEST(TilesTool, PackagesOfATileFolder) {
  TempDir dir;
  const std::string folder = dir.path("tiles");
  // packed_from_degrees takes latitude first, unlike tiles_in_box above, which takes longitude
  // first.
  const uint32_t node = zcore::qnr_from_point(zcore::PackedGeoCoordinate::from_packed(
                                                  zcore::packed_from_degrees(43.7384, 7.4246)),
                                              15);
  uint32_t nx = 0, ny = 0;
  zcore::qnr_split(node, nx, ny);
  // Level 18: 8 x 8 tiles, numbered by row from the south and column.
  for (uint32_t row = 0; row < 8; ++row)
    for (uint32_t column = 0; column < 8; ++column)
      write_bytes(tile_file(folder, {node, 1u << 6 | row << 3 | column}), solid_jpeg(256, row * 8 + column));
  // Level 16 of the node: three of four tiles only, so no mosaic of 97.
  for (uint32_t i = 0; i < 3; ++i)
    write_bytes(tile_file(folder, zgeo_tiles::tile_at(nx * 2 + i % 2, ny * 2 + i / 2, 16)), solid_jpeg(512, i));
  // Both are ancestors of the same node, so packages of levels 10, 14 and 15 lie over one another
  // and must be told apart by their keys.
  const uint32_t level14 = zcore::qnr_to_level(node, 14), level10 = zcore::qnr_to_level(node, 10);
  // Sub number 0 stands for the node's own picture, not a part of it.
  write_bytes(tile_file(folder, {level14, 0}), solid_jpeg(512, 70));
  write_bytes(tile_file(folder, {level10, 0}), solid_jpeg(256, 71));
  // A file that is no tile in a level folder must be passed over: the count of three packages
  // below leaves no room for it.
  write_bytes(folder + "/14/readme.txt", Bytes{'x'});

  const zgeo_osm::ImagePackages packages = zgeo_tiles::build_tile_packages(folder);
  ASSERT_EQ(packages.size(), 3u);
  ASSERT_TRUE(packages.count({node, 96}));
  EXPECT_FALSE(packages.count({node, 97})) << "a mosaic with a tile missing is left out";
  const Bytes& mosaic = packages.at({node, 96});
  for (uint32_t row = 0; row < 8; ++row) {
    for (uint32_t column = 0; column < 8; ++column) {
      zcore::OfflineTileImage image;
      // The leading 1 above the six row and column bits marks the depth, so row 0, column 0 is 64
      // and not 0. Row 2, column 5 gives 64 + 16 + 5 = 85.
      const uint32_t sub = 1u << 6 | row << 3 | column;
      ASSERT_TRUE(zcore::locate_offline_tile(mosaic.data(), static_cast<uint32_t>(mosaic.size()), sub, image));
      // Equal bytes show that the tile goes into the mosaic as it was written, without being
      // decoded and encoded again, and that row and column are not swapped.
      EXPECT_EQ(Bytes(image.data, image.data + image.size), solid_jpeg(256, row * 8 + column)) << row << "," << column;
    }
  }
  // The two single packages hold one picture each, found under sub 0: package 98 for level 14 with
  // a side of 512, package 34 for level 10 with a side of 256.
  for (const auto& [qnr, id, index] : {std::tuple{level14, 98u, 70u}, std::tuple{level10, 34u, 71u}}) {
    ASSERT_TRUE(packages.count({qnr, id})) << id;
    const Bytes& single = packages.at({qnr, id});
    zcore::OfflineTileImage image;
    ASSERT_TRUE(zcore::locate_offline_tile(single.data(), static_cast<uint32_t>(single.size()), 0, image));
    EXPECT_EQ(Bytes(image.data, image.data + image.size), solid_jpeg(id == 98 ? 512 : 256, index));
  }

  // The package folder round trip and its table.
  const std::string out = dir.path("packages");
  EXPECT_EQ(zgeo_tiles::write_tile_packages({{folder}, out}), 3u);
  // Equality of the whole maps covers keys and bytes, so a package lost, added or filed under
  // another id shows up here.
  EXPECT_EQ(zgeo_osm::read_image_package_folder(out), packages);
  const auto table = zgeo_osm::image_package_table(packages);
  ASSERT_EQ(table.size(), 3u);
  // The rows follow the package id and not the level: 98 comes last although its level 14 is above
  // the mosaic's level 15.
  EXPECT_EQ(table[0].id, 34u);
  EXPECT_EQ(table[0].level, 10u);
  EXPECT_EQ(table[2].id, 98u);
  EXPECT_EQ(table[2].level, 14u);
  // An existing output folder is refused rather than merged or replaced, so packages of an earlier
  // run cannot mix with new ones.
  EXPECT_THROW(zgeo_tiles::write_tile_packages({{folder}, out}), std::runtime_error) << "the folder exists";
}

TEST(TilesTool, ReliefTilesBesideImageTilesMakeOnePackageFolder) {
  TempDir dir;
  const auto monaco = zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(43.7384, 7.4246));
  // The two levels get different package ids, 27 for level 9 and 34 for level 10, which lets both
  // folders share one output.
  const uint32_t level9 = zcore::qnr_from_point(monaco, 9), level10 = zcore::qnr_from_point(monaco, 10);
  const std::string images = dir.path("images"), relief = dir.path("relief"), again = dir.path("again");
  write_bytes(tile_file(images, {level10, 0}), solid_jpeg(256, 1));
  write_bytes(tile_file(relief, {level9, 0}), solid_jpeg(256, 2));
  // Same node and level as in images but another colour: the clash is one of keys, and neither
  // picture may win silently.
  write_bytes(tile_file(again, {level10, 0}), solid_jpeg(256, 3));

  const std::string out = dir.path("packages");
  EXPECT_EQ(zgeo_tiles::write_tile_packages({{images, relief}, out}), 2u);
  const zgeo_osm::ImagePackages packages = zgeo_osm::read_image_package_folder(out);
  ASSERT_EQ(packages.size(), 2u);
  ASSERT_TRUE(packages.count({level9, 27}));
  const Bytes& single = packages.at({level9, 27});
  zcore::OfflineTileImage image;
  ASSERT_TRUE(zcore::locate_offline_tile(single.data(), static_cast<uint32_t>(single.size()), 0, image));
  // Index 2 is the relief folder's picture, so package 27 was filled from the second input folder.
  EXPECT_EQ(Bytes(image.data, image.data + image.size), solid_jpeg(256, 2));
  const auto table = zgeo_osm::image_package_table(packages);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].id, 27u);
  EXPECT_EQ(table[0].level, 9u);

  // Two folders with a tile of the same node give no folder.
  EXPECT_THROW(zgeo_tiles::write_tile_packages({{images, again}, dir.path("twice")}), std::runtime_error);
  // A folder left behind by a failed call would make the next try fail too, as an existing output
  // folder is refused.
  EXPECT_FALSE(fs::exists(dir.path("twice")));
  // One missing input refuses the whole call, although images alone could be packaged.
  EXPECT_THROW(zgeo_tiles::write_tile_packages({{images, dir.path("none")}, dir.path("missing")}), std::runtime_error);
  EXPECT_FALSE(fs::exists(dir.path("missing")));
}

TEST(TilesTool, PackageFoldersOfTheWrongShapeAreRefused) {
  TempDir dir;
  const uint32_t node15 = zcore::qnr_make(100, 200, 15);
  // Four bytes that are no JPEG are enough, because these checks concern ids, levels and file
  // names; the write of package 96 below accepts the same body.
  const Bytes body{1, 2, 3, 4};
  EXPECT_THROW(zgeo_osm::write_image_package_folder(dir.path("a"), {{{node15, 98}, body}}), std::runtime_error)
      << "package 98 lies at level 14";
  EXPECT_THROW(zgeo_osm::write_image_package_folder(dir.path("b"), {{{node15, 53}, body}}), std::runtime_error)
      << "no image package";
  EXPECT_THROW(zgeo_osm::write_image_package_folder(dir.path("r"), {{{node15, 27}, body}}), std::runtime_error)
      << "package 27 lies at level 9";
  // The refusal must come before anything is created, so none of the three folders may exist.
  EXPECT_FALSE(fs::exists(dir.path("r")));
  EXPECT_FALSE(fs::exists(dir.path("a")));
  EXPECT_FALSE(fs::exists(dir.path("b")));
  // The well-formed folder each case starts from: a package 96 at a level-15 node.
  zgeo_osm::write_image_package_folder(dir.path("c"), {{{node15, 96}, body}});
  char node15_name[16];
  // Eight hex digits, the extension and the closing zero take 13 of the 16 bytes. The name itself
  // is well formed, so the case in folder 27 can fail by its level alone.
  std::snprintf(node15_name, sizeof node15_name, "%08X.pkg", node15);
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {{"a file beside the id folders", "stray.txt"},
               {"a name that is no qnr", "96/node.pkg"},
               {"a short qnr", "96/1234.pkg"},
               {"another extension", "96/0000ABCD.jpg"},
               {"an id that is no number", "x96/0000ABCD.pkg"},
               {"a relief package at a level-15 node", std::string("27/") + node15_name}};
  for (const Case& c : cases) {
    // A new folder for each case keeps the stray file of one from causing the refusal of the next.
    TempDir case_dir;
    fs::copy(dir.path("c"), case_dir.path("p"), fs::copy_options::recursive);
    // write_bytes also makes the folders a case needs, such as 27 or x96.
    write_bytes(case_dir.path("p") + "/" + c.file, body);
    EXPECT_THROW(zgeo_osm::read_image_package_folder(case_dir.path("p")), std::runtime_error) << c.what;
  }
  // A missing folder is an error and not an empty set of packages.
  EXPECT_THROW(zgeo_osm::read_image_package_folder(dir.path("missing")), std::runtime_error);
}

using zgeo_test::ToolRun;

// Each run overwrites the same log in dir, so the messages returned belong to this command alone.
ToolRun run(const std::string& command, const TempDir& dir) { return zgeo_test::run_tool(command, dir); }

TEST(TilesTool, BadInputsGiveAMessageAndNoFolder) {
  ZGEO_REQUIRE_RENDER_DATA();
  TempDir dir;
  const std::string tool = ZGEO_TILES_TOOL, map = zgeo_test::monaco_container(), res = zgeo_test::render_resources();
  // Every case names the same output folder, so each must leave it absent for the next one to
  // start clean.
  auto images = [&](const std::string& m, const std::string& box, const std::string& levels) {
    return tool + " images --map " + m + " --res " + res + " --fonts " + zgeo_fixtures::fonts_dir() + " --bbox " + box +
           " --levels " + levels + " --out " + dir.path("out");
  };
  // Made beforehand so that its case meets an existing folder without tiles, apart from the case
  // of a missing folder.
  fs::create_directories(dir.path("empty"));
  struct Case {
    const char* what;
    std::string command;
  } cases[] = {
      {"missing container", images(dir.path("missing.cdt"), "7.41,43.73,7.42,43.74", "10")},
      {"box outside the container", images(map, "13.3,52.5,13.4,52.6", "10")},
      {"box with three numbers", images(map, "7.41,43.73,7.42", "10")},
      {"a level no code draws", images(map, "7.41,43.73,7.42,43.74", "10,15")},
      {"no levels", images(map, "7.41,43.73,7.42,43.74", "")},
      {"missing tile folder", tool + " package --tiles " + dir.path("none") + " --out " + dir.path("out")},
      {"tile folder without tiles", tool + " package --tiles " + dir.path("empty") + " --out " + dir.path("out")},
      {"unknown command", tool + " draw --out " + dir.path("out")},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.command, dir);
    EXPECT_NE(r.exit_code, 0) << c.what;
    // A program that was killed or could not be started also gives a nonzero code, so the tool's
    // name is looked for in the messages as well.
    EXPECT_NE(r.messages.find("zgeo-tiles"), std::string::npos) << c.what << ": " << r.messages;
    EXPECT_FALSE(fs::exists(dir.path("out"))) << c.what;
    // A half-made folder under the temporary name counts as a leftover too.
    EXPECT_FALSE(fs::exists(dir.path("out.partial"))) << c.what;
  }
  // zgeo-osm2cdt refuses a package folder of another shape before it converts.
  fs::create_directories(dir.path("bad/53"));
  // The map input is a real one and 53 is no image package id, so the package folder is what has
  // to stop the conversion.
  const ToolRun r = run(std::string(ZGEO_OSM2CDT_TOOL) + " --tiles " + dir.path("bad") + " " +
                            std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf " + dir.path("out.cdt"),
                        dir);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_FALSE(fs::exists(dir.path("out.cdt")));
}

}  // namespace

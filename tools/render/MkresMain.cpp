// zgeo-mkres --font FILE.ttf [--symbols DIR] OUTPUT: writes the renderer's
// resource file: item 0 the face, items 1 and 2 the day and night sky
// pictures, items 3 to 27 the road shields, item 28 the image-tile
// placeholder, item 29 the icon documents read with the face: one per
// point-of-interest category 0 to 50, made from the symbols folder DIR
// (neutral icons without it).
#include <cstdio>
#include <iostream>
#include <string>

#include "fixtures/MapResourceWriter.h"
#include "fixtures/TestFonts.h"
#include "fixtures/PoiSymbolIcons.h"

int main(int argc, char** argv) {
  std::string font, symbols, output;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--font" && i + 1 < argc) {
      font = argv[++i];
    } else if (a == "--symbols" && i + 1 < argc) {
      symbols = argv[++i];
    } else if (output.empty() && a.rfind("--", 0) != 0) {
      output = a;
    } else {
      output.clear();
      break;
    }
  }
  if (font.empty() || output.empty()) {
    std::cerr << "usage: zgeo-mkres --font FILE.ttf [--symbols DIR] OUTPUT\n";
    return 2;
  }
  zgeo_fixtures::MapResources resources = zgeo_fixtures::default_map_resources(zgeo_fixtures::read_file(font));
  if (resources.font.empty()) {
    std::cerr << "zgeo-mkres: cannot read the font " << font << "\n";
    return 1;
  }
  std::vector<uint32_t> missing;
  resources.icons = zgeo_fixtures::poi_icons(symbols, &missing);
  for (uint32_t c : missing) {
    std::cerr << "zgeo-mkres: no symbol " << zgeo_fixtures::poi_symbols()[c].file << " for category " << c
              << " (a neutral icon instead)\n";
  }
  const zgeo_fixtures::Bytes out = zgeo_fixtures::write_map_resources(resources);
  std::FILE* f = std::fopen(output.c_str(), "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::cerr << "zgeo-mkres: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

// zgeo-mkres --font FILE.ttf OUTPUT: writes the renderer's resource file:
// item 0 the face, items 1 and 2 the day and night sky pictures, items 3
// to 27 the road shields, item 28
// the image-tile placeholder, item 29 the icon documents read with the face.
#include <cstdio>
#include <iostream>
#include <string>

#include "fixtures/MapResourceWriter.h"
#include "fixtures/TestFonts.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "--font") {
    std::cerr << "usage: zgeo-mkres --font FILE.ttf OUTPUT\n";
    return 2;
  }
  const zgeo_fixtures::Bytes font = zgeo_fixtures::read_file(argv[2]);
  if (font.empty()) {
    std::cerr << "zgeo-mkres: cannot read the font " << argv[2] << "\n";
    return 1;
  }
  const zgeo_fixtures::Bytes out = zgeo_fixtures::write_map_resources(zgeo_fixtures::default_map_resources(font));
  std::FILE* f = std::fopen(argv[3], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::cerr << "zgeo-mkres: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}

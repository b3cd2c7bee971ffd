#pragma once
// The point-of-interest icons of the renderer's resource file: one SVG
// document per basic category 0 to 50, in id order. Each is a round badge
// in its group's colour with a white symbol: the category's symbol file
// from a folder of 14-pixel SVG symbols (the table is in docs/formats.md,
// "Point-of-interest icons"), or a neutral dot of our own when no symbol
// fits or the folder lacks the file.
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/FixtureBytes.h"

namespace zgeo_render {

inline constexpr uint32_t kPoiIconCount = 51;

struct PoiSymbol {
  const char* file;    // path below the symbols folder; null: the neutral dot
  uint32_t colour;     // badge colour, 0xRRGGBB
};

// The symbol of each category 0 to 50.
const PoiSymbol* poi_symbols();

// The badge of a category around a symbol document's shapes (the inside of
// its root element, scaled from its width to 14 pixels); the neutral dot
// when the symbol is empty.
zgeo_fixtures::Bytes poi_icon_document(uint32_t colour, const std::string& symbol);

// Where scripts/setup unpacks the symbols ($ZGEO_CACHE_DIR, else
// $XDG_CACHE_HOME/zgeo, else ~/.cache/zgeo); empty when it is not there.
std::string default_symbols_dir();

// The 51 icons from a symbols folder (empty: every icon neutral). The
// categories whose file could not be read are appended to `missing`.
std::vector<zgeo_fixtures::Bytes> poi_icons(const std::string& symbols_dir, std::vector<uint32_t>* missing);

}  // namespace zgeo_render

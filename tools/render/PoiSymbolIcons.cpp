/*
 * Builds one SVG badge per category by wrapping the shapes of a symbol file in a coloured circle.
 * A constant table gives each category its file and colour; poi_icons walks it in id order, reads
 * each file as text and hands it to poi_icon_document. The SVG is handled by plain string
 * searches, not an XML parser, and an empty or unusable symbol ends in a white dot, so each
 * category still gets a document.
 */
#include "render/PoiSymbolIcons.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace zgeo_render {
namespace {

// One colour per group of categories, as 0xRRGGBB; the table below refers to these so that a group
// changes colour in one place.
constexpr uint32_t kTransport = 0x0A6EB4, kFood = 0xC77400, kShop = 0xAC39AC, kHealth = 0xBF0000,
                   kCulture = 0x734A08, kLeisure = 0x2E8B3A, kService = 0x5A5A6E;

// The position in the table is the category id, so entries must not be moved or left out. A null
// file asks for the dot on purpose and is not reported as missing.
constexpr PoiSymbol kSymbols[kPoiIconCount] = {
    {nullptr, kTransport},                                  // 0 airline access
    {"leisure/amusement_arcade.svg", kLeisure},             // 1 amusement park
    {"shop/car.svg", kShop},                                // 2 car dealer
    {"amenity/casino.svg", kCulture},                       // 3 casino
    {"amenity/cinema.svg", kCulture},                       // 4 cinema
    {nullptr, kService},                                    // 5 company
    {"shop/music.svg", kCulture},                           // 6 concert hall
    {"amenity/community_centre.svg", kService},             // 7 congress
    {"amenity/courthouse.svg", kService},                   // 8 courthouse
    {"amenity/arts_centre.svg", kCulture},                  // 9 cultural centre
    {"tourism/artwork.svg", kCulture},                      // 10 exhibition centre
    {"leisure/golf.svg", kLeisure},                         // 11 golf course
    {"amenity/town_hall.svg", kService},                    // 12 government office
    {"tourism/caravan_park.svg", kLeisure},                 // 13 holiday park
    {"tourism/museum.svg", kCulture},                       // 14 museum
    {"amenity/theatre.svg", kCulture},                      // 15 opera
    {"amenity/parking_entrance_multistorey.svg", kTransport},  // 16 parking garage
    {"amenity/fuel.svg", kTransport},                       // 17 petrol station
    {"amenity/place_of_worship.svg", kService},             // 18 place of worship
    {"amenity/post_office.svg", kService},                  // 19 post office
    {"amenity/rental_car.svg", kTransport},                 // 20 rent-a-car facility
    {"tourism/picnic.svg", kTransport},                     // 21 rest area
    {"amenity/restaurant.svg", kFood},                      // 22 restaurant
    {"shop/convenience.svg", kShop},                        // 23 shop
    {"shop/department_store.svg", kShop},                   // 24 shopping centre
    {nullptr, kLeisure},                                    // 25 stadium
    {"amenity/theatre.svg", kCulture},                      // 26 theatre
    {"tourism/viewpoint.svg", kCulture},                    // 27 tourist attraction
    {"tourism/office.svg", kCulture},                       // 28 tourist information centre
    {nullptr, kService},                                    // 29 university
    {nullptr, kLeisure},                                    // 30 zoo
    {"amenity/library.svg", kCulture},                      // 31 library
    {"tourism/camping.svg", kLeisure},                      // 32 camping
    {"amenity/bar.svg", kFood},                             // 33 bar/disco
    {"office/embassy.svg", kService},                       // 34 embassy
    {"amenity/ferry.svg", kTransport},                      // 35 ferry terminal
    {nullptr, kService},                                    // 36 frontier crossing
    {"amenity/hospital.svg", kHealth},                      // 37 hospital
    {"tourism/hotel.svg", kFood},                           // 38 hotel
    {"amenity/parking.svg", kTransport},                    // 39 parking area
    {"amenity/police.svg", kService},                       // 40 police
    {nullptr, kTransport},                                  // 41 railway station
    {nullptr, kTransport},                                  // 42 underground station
    {"amenity/aerodrome.svg", kTransport},                  // 43 airport
    {"natural/saddle.svg", kLeisure},                       // 44 mountain pass
    {"natural/peak.svg", kLeisure},                         // 45 mountain peak
    {"shop/car_repair.svg", kShop},                         // 46 car repair
    {"amenity/atm.svg", kService},                          // 47 cash dispenser
    {"leisure/playground.svg", kLeisure},                   // 48 park and recreation
    {"amenity/pharmacy.svg", kHealth},                      // 49 pharmacy
    {"leisure/beach_resort.svg", kLeisure},                 // 50 beach
};

// Returns the whole file, or an empty string when it cannot be opened. Callers cannot tell that
// from an empty file, and poi_icons treats both as missing.
std::string read_text(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buffer[4096];
  // fread returns 0 at the end of the file or on an error, and either one ends the loop; a short
  // last block is appended with its real length.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
  std::fclose(f);
  return out;
}

// The symbol's width attribute (its root's), 14 when absent.
double symbol_width(const std::string& root) {
  // The leading space keeps stroke-width="2" from matching, as a hyphen comes before its width.
  const size_t at = root.find(" width=\"");
  if (at == std::string::npos) return 14;
  // Skips the 8 characters of the search text. strtod stops at the first character that is not
  // part of a number, so both 14 and 14px give 14.
  const double w = std::strtod(root.c_str() + at + 8, nullptr);
  // Zero, a negative value or text without a number falls back to 14, which also protects the
  // division in poi_icon_document.
  return w > 0 ? w : 14;
}

}  // namespace

const PoiSymbol* poi_symbols() { return kSymbols; }

// The first variable that is set and not empty decides the cache folder. When the symbols are not
// below that folder, the later variables are not tried and the result is empty.
std::string default_symbols_dir() {
  std::string cache;
  if (const char* c = std::getenv("ZGEO_CACHE_DIR"); c && *c) {
    cache = c;
  } else if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) {
    cache = std::string(x) + "/zgeo";
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    cache = std::string(h) + "/.cache/zgeo";
  }
  const std::string dir = cache + "/openstreetmap-carto-common/usr/share/openstreetmap-carto-common/symbols";
  // The overload with an error code reports a failed lookup as false instead of throwing.
  std::error_code ignored;
  // With none of the variables set, dir would start at the file system root, so an empty cache is
  // ruled out before the folder is looked up.
  return !cache.empty() && std::filesystem::is_directory(dir, ignored) ? dir : std::string();
}

// The symbol is expected to be a complete SVG document; only what stands between its root's
// opening tag and the last closing svg tag is copied, unchanged, into the badge.
zgeo_fixtures::Bytes poi_icon_document(uint32_t colour, const std::string& symbol) {
  char head[400];
  // The colour is printed as six digits with leading zeros, so 0x0A6EB4 becomes #0A6EB4; without
  // the padding it would lose a digit.
  std::snprintf(head, sizeof head,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                "<circle cx=\"12\" cy=\"12\" r=\"11\" fill=\"#%06X\" stroke=\"#FFFFFF\" stroke-width=\"1.5\"/>",
                colour);
  std::string doc = head;
  const size_t open = symbol.find("<svg");
  // The end of the root's opening tag. Searching from the root skips an XML declaration before it,
  // and a missing root is passed on as npos.
  const size_t body = open == std::string::npos ? open : symbol.find('>', open);
  const size_t close = symbol.rfind("</svg>");
  // All three positions must exist and be in order; a self-closing root, for instance, has no
  // closing tag and gets the dot.
  if (body != std::string::npos && close != std::string::npos && close > body) {
    char g[160];
    // Shifting by 5 centres a 14-unit symbol in the 24-unit box (5 + 14 + 5). A width of 14 gives
    // scale 1.0000 and a width of 28 gives 0.5000; the height follows the same factor. Only the
    // root tag is passed to symbol_width, so widths of inner shapes do not count. The white fill
    // is inherited by shapes that set none of their own.
    std::snprintf(g, sizeof g, "<g transform=\"translate(5 5) scale(%.4f)\" fill=\"#FFFFFF\">",
                  14.0 / symbol_width(symbol.substr(open, body - open)));
    doc += g;
    doc += symbol.substr(body + 1, close - body - 1);
    doc += "</g>";
  } else {
    doc += "<circle cx=\"12\" cy=\"12\" r=\"4\" fill=\"#FFFFFF\"/>";
  }
  doc += "</svg>";
  return zgeo_fixtures::Bytes(doc.begin(), doc.end());
}

// The result has kPoiIconCount entries whatever could be read, so an index into it is a category
// id. missing may be null, and ids are appended to what it already holds.
std::vector<zgeo_fixtures::Bytes> poi_icons(const std::string& symbols_dir, std::vector<uint32_t>* missing) {
  std::vector<zgeo_fixtures::Bytes> icons;
  for (uint32_t c = 0; c < kPoiIconCount; ++c) {
    std::string symbol;
    // Without a folder nothing is read and nothing is reported: every symbol stays empty and every
    // badge gets the dot.
    if (kSymbols[c].file && !symbols_dir.empty()) {
      symbol = read_text(symbols_dir + "/" + kSymbols[c].file);
      if (symbol.empty() && missing) missing->push_back(c);
    }
    icons.push_back(poi_icon_document(kSymbols[c].colour, symbol));
  }
  return icons;
}

}  // namespace zgeo_render

/*
 * Gathers street names and postcodes per QNode and encodes them as the bodies of the two
 * street-search packages. build_street_search_packages makes one pass over the road elements for
 * words, alternative names and the first bearer of each name, then one over the addresses for
 * postcodes. Encoding comes last, since street_index_body and street_names_body write from
 * collections that must be complete and sorted by then. The gathered maps stay in the result
 * beside the bodies. Sorting and binary searches over element ids share the order of id_before.
 */
#include "osm2cdt/StreetSearchPackages.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/geometry/Qnr.h"
#include "common/text/TextEncoding.h"
#include "fixtures/StreetIndexWriter.h"
#include "fixtures/StreetNamePackageWriter.h"
#include "osm2cdt/ExtractNames.h"
#include "search/text/SearchTextNormaliser.h"
#include "search/text/WideTextHelpers.h"

namespace zgeo_osm {

namespace {

constexpr uint32_t kAnyLanguage = 172;
constexpr uint32_t kPrefixLength = 32;

// Converts in two passes: the first has no output buffer and only yields the byte count, the
// second fills a string of that size. The count includes the terminator, so "Weg" needs 4 bytes
// and keeps 3. A failed or empty conversion gives an empty string.
std::string utf8_of(const std::u16string& text) {
  uint32_t bytes = 0;
  if (zcore::fromWide(text.c_str(), nullptr, zcore::kEncodingUtf8, &bytes) != 0 || bytes == 0) return {};
  std::string out(bytes, '\0');
  zcore::fromWide(text.c_str(), out.data(), zcore::kEncodingUtf8, &bytes);
  out.resize(bytes - 1);
  return out;
}

std::u16string squeezed(const std::u16string& text) {
  zcore::GString out;
  zcore::squeeze_blanks(text.c_str(), out);
  return std::u16string(out.c_str(), out.length());
}

bool id_before(const zcore::ElementId& a, const zcore::ElementId& b) {
  return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
}

// An offset from the tile centre in units of 2^kStreetNamesShift, rounded.
int64_t stored_offset(uint32_t point, uint32_t centre) {
  // The unsigned difference wraps and is then read as signed, so points west or south of the
  // centre come out negative. With units of 512, a difference of 700 is stored as 1 and one of
  // -800 as -2.
  const double d = static_cast<double>(static_cast<int32_t>(point - centre));
  return std::llround(d / (1u << kStreetNamesShift));
}

zgeo_fixtures::Bytes street_index_body(const std::map<std::u16string, std::vector<zcore::ElementId>>& words,
                                       const std::map<std::pair<uint32_t, uint32_t>, std::vector<std::u16string>>& alts) {
  // The ids of all words merge into one sorted table without duplicates, which the runs and the
  // alternative names below refer to by position.
  std::vector<zcore::ElementId> ids;
  for (const auto& [word, list] : words) ids.insert(ids.end(), list.begin(), list.end());
  std::sort(ids.begin(), ids.end(), id_before);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  zgeo_fixtures::StreetIndexSpec spec;
  spec.languages = {kAnyLanguage};
  spec.prefix_length = kPrefixLength;
  spec.segments = ids;
  // Names and runs are parallel lists. If the id table is A, B, C and a word belongs to A and C,
  // its run is 0, 2. The binary search always hits, because the table was built from these same
  // lists.
  for (const auto& [word, list] : words) {  // std::map orders by code
    spec.names.push_back(utf8_of(word));
    std::vector<uint32_t> run;
    for (const zcore::ElementId& id : list)
      run.push_back(static_cast<uint32_t>(std::lower_bound(ids.begin(), ids.end(), id, id_before) - ids.begin()));
    spec.runs.push_back(run);
  }
  // The alternative names, each distinct text once in code order, and per
  // segment the indexes of its own.
  std::set<std::u16string> texts;
  for (const auto& [key, list] : alts) texts.insert(list.begin(), list.end());
  if (!texts.empty()) {
    const std::vector<std::u16string> table(texts.begin(), texts.end());
    for (const std::u16string& t : table) spec.alternatives.push_back(utf8_of(t));
    // The marker is set only when the QNode has at least one alternative name; otherwise the spec
    // keeps its default.
    spec.marker = 2;
    for (const zcore::ElementId& id : ids) {
      // The entry is added before the lookup, so an element without alternatives still gets an
      // empty list and the lists stay aligned with the segment table.
      std::vector<uint32_t>& own = spec.segment_alternatives.emplace_back();
      auto it = alts.find({id.qnr, id.index_word});
      if (it == alts.end()) continue;
      for (const std::u16string& t : it->second)
        own.push_back(static_cast<uint32_t>(std::lower_bound(table.begin(), table.end(), t) - table.begin()));
    }
  }
  return zgeo_fixtures::street_index_bytes(spec);
}

// The alt_name values (split at ';') and the official_name of a road that
// differ from its name, each once, in that order.
std::vector<std::string> alternative_names(const RoadTags& road) {
  // A road named "B" with alt_name "A;B;A" and official_name "C" yields A, C. Pieces are not
  // trimmed, so a blank after a semicolon stays part of the text.
  std::vector<std::string> out;
  const auto add = [&](const std::string& t) {
    if (!t.empty() && t != road.name && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  };
  size_t start = 0;
  // The bound is inclusive so that the piece after the last semicolon is handled too. An empty
  // piece, as from an empty alt_name or a trailing semicolon, is discarded by add. After the last
  // piece start is one past the size, which ends the loop.
  while (start <= road.alt_name.size()) {
    const size_t end = std::min(road.alt_name.find(';', start), road.alt_name.size());
    add(road.alt_name.substr(start, end - start));
    start = end + 1;
  }
  add(road.official_name);
  return out;
}

// Entries are written in the order given, so the caller must have sorted the names with
// street_name_before.
zgeo_fixtures::Bytes street_names_body(uint32_t qnr, const std::vector<StreetNamePoint>& names) {
  zcore::PackedGeoCoordinate centre;
  zcore::qnr_center(qnr, centre);
  zgeo_fixtures::StreetNamePackageSpec spec;
  for (const StreetNamePoint& n : names)
    spec.entries.push_back({utf8_of(n.name), stored_offset(n.point.x, centre.x), stored_offset(n.point.y, centre.y)});
  return zgeo_fixtures::street_name_package_bytes(spec);
}

}  // namespace

// Walks the pieces, using up half the total length. For (0,0), (100,0), (100,300) the half is 200:
// the first piece leaves 100, which is a third of the second, giving (100,100). A single point is
// returned as it is, and no points give a default coordinate.
zcore::PackedGeoCoordinate halfway_point(const std::vector<zcore::PackedGeoCoordinate>& points) {
  if (points.size() < 2) return points.empty() ? zcore::PackedGeoCoordinate{} : points[0];
  auto length = [](zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b) {
    return std::hypot(static_cast<double>(static_cast<int32_t>(b.x - a.x)),
                      static_cast<double>(static_cast<int32_t>(b.y - a.y)));
  };
  double total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += length(points[i - 1], points[i]);
  double left = total / 2;
  for (size_t i = 1; i < points.size(); ++i) {
    const double piece = length(points[i - 1], points[i]);
    // A zero-length piece is passed over, as dividing by it would be undefined when nothing is
    // left to walk.
    if (piece >= left && piece > 0) {
      const double t = left / piece;
      const auto at = [t](uint32_t a, uint32_t b) {
        // A negative step becomes a large unsigned number, and adding it wraps around to the
        // smaller coordinate.
        return a + static_cast<uint32_t>(static_cast<int64_t>(std::llround(t * static_cast<int32_t>(b - a))));
      };
      return {at(points[i - 1].x, points[i].x), at(points[i - 1].y, points[i].y)};
    }
    left -= piece;
  }
  // Reached when all points coincide, so no piece has a length.
  return points.back();
}

// Names that differ only in ASCII case rank as equal. Letters outside a to z are not folded, so a
// name starting with "Ä" sorts after one starting with "Z".
bool street_name_before(const std::u16string& a, const std::u16string& b) {
  auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char16_t x, char16_t y) { return fold(x) < fold(y); });
}

StreetSearchPackages build_street_search_packages(const RoadNetwork& net, const TiledRoads& roads,
                                                  const OsmExtract& extract) {
  StreetSearchPackages out;
  zcore::SearchTextNormaliser normaliser;
  // Per QNode, each squeezed street name with the first element (in id
  // order) that bears it.
  std::map<uint32_t, std::map<std::u16string, std::pair<zcore::ElementId, uint32_t>>> first_named;
  for (uint32_t i = 0; i < net.elements.size() && i < roads.ids.size(); ++i) {
    const zcore::ElementId id = roads.ids[i].segment();
    if (id.is_none()) continue;
    const RoadTags& road = extract.ways[net.elements[i].way_index].road;
    if (road.name.empty()) continue;
    const uint32_t qnr = zcore::qnr_to_level(id.qnr, kStreetSearchLevel);
    const std::u16string text = utf16_of(road.name);
    // A set across the name and its alternatives, so a word that occurs in several of them lists
    // the element's id only once.
    std::set<std::u16string> distinct;
    const auto add_words = [&](const std::u16string& t) {
      normaliser.split_words(t.c_str(), 1, kPrefixLength, kAnyLanguage);
      for (const char16_t* w : normaliser.words()) distinct.insert(w);
    };
    add_words(text);
    for (const std::string& alternative : alternative_names(road)) {
      const std::u16string alt = utf16_of(alternative);
      if (alt.empty()) continue;
      add_words(alt);
      out.alternatives[qnr][{id.qnr, id.index_word}].push_back(alt);
    }
    for (const std::u16string& w : distinct) out.words[qnr][w].push_back(id);
    const std::u16string street = squeezed(text);
    if (street.empty()) continue;
    // The lowest id wins whatever order the elements come in: the first bearer is stored, and a
    // later one replaces it only if its id sorts earlier. The element index is kept with it to
    // reach the polyline afterwards.
    auto [it, added] = first_named[qnr].try_emplace(street, id, i);
    if (!added && id_before(id, it->second.first)) it->second = {id, i};
  }
  // Ids were appended in element order, so they are sorted once all are in; the runs of the index
  // then ascend.
  for (auto& [qnr, words] : out.words)
    for (auto& [word, ids] : words) std::sort(ids.begin(), ids.end(), id_before);

  for (const auto& [qnr, streets] : first_named)
    for (const auto& [street, first] : streets)
      out.names[qnr].push_back({street, halfway_point(net.elements[first.second].points)});
  // Postcodes at the mean of their addresses.
  std::map<uint32_t, std::map<std::u16string, std::pair<zcore::PackedGeoCoordinate, std::pair<double, double>>>> codes;
  std::map<std::pair<uint32_t, std::u16string>, uint32_t> counts;
  for (const OsmAddress& a : extract.addresses) {
    const std::u16string code = squeezed(utf16_of(a.postcode));
    if (code.empty()) continue;
    const zcore::PackedGeoCoordinate p = map_point(a.location);
    const uint32_t qnr = zcore::qnr_from_point(p, kStreetSearchLevel);
    auto& sum = codes[qnr][code].second;
    // Sums are kept as doubles because 32-bit ones would overflow at once. Whole numbers stay
    // exact up to 2^53, which covers about two million addresses per code and QNode.
    sum.first += p.x;
    sum.second += p.y;
    ++counts[{qnr, code}];
  }
  for (auto& [qnr, list] : codes)
    for (auto& [code, entry] : list) {
      // The count is at least 1, since sum and count are filled together. Two addresses at x 1000
      // and 1003 give 1001.5, rounded to 1002.
      const double n = counts[{qnr, code}];
      const zcore::PackedGeoCoordinate mean{static_cast<uint32_t>(std::llround(entry.second.first / n)),
                                            static_cast<uint32_t>(std::llround(entry.second.second / n))};
      auto& names = out.names[qnr];
      const auto& text = code;  // a structured binding cannot be captured under clang 14
      // A street whose name equals the postcode keeps its own point, so each text occurs once per
      // QNode. This relies on the streets having been added first.
      const bool known = std::any_of(names.begin(), names.end(), [&](const StreetNamePoint& s) { return s.name == text; });
      if (!known) names.push_back({code, mean});
    }

  for (auto& [qnr, names] : out.names) {
    // Stable, so names equal under the folding keep the order in which they were added. It must
    // run before the body is written, as the stored order is the one taken from this list.
    std::stable_sort(names.begin(), names.end(),
                     [](const StreetNamePoint& a, const StreetNamePoint& b) { return street_name_before(a.name, b.name); });
    out.bodies[{qnr, kStreetNamesPackage}] = street_names_body(qnr, names);
  }
  // Used for a QNode in which no element has an alternative name.
  const std::map<std::pair<uint32_t, uint32_t>, std::vector<std::u16string>> none;
  for (const auto& [qnr, words] : out.words) {
    auto alts = out.alternatives.find(qnr);
    out.bodies[{qnr, kStreetIndexPackage}] = street_index_body(words, alts == out.alternatives.end() ? none : alts->second);
  }
  return out;
}

}  // namespace zgeo_osm

// Seeds of the street-attribute, link and POI fuzz targets, from the
// fixture writers.
#include <string>

#include "common/geometry/Qnr.h"
#include "fixtures/PoiWriter.h"
#include "fixtures/StreetAttrWriter.h"
#include "seeds/SeedRegistry.h"
#include "seeds/StreetAttrFuzzInput.h"

using namespace zgeo_fixtures;
using zcore::ElementId;
using zgeo_seeds::Seeds;

namespace {

// Appends the low 16 bits, low byte first, as read_u16 reads them; v must not exceed 65535.
void append_u16(Bytes& out, size_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// more must not be out itself, since a vector cannot insert a range of its own elements.
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A QNode's attribute package at the options' level and version, with a
// segment of every kind of record.
AttrPackageSpec attr_spec(uint8_t options_byte) {
  // The spec is derived from the same options byte that heads the seed, so the package and the
  // options agree on quad, version and format.
  const zgeo_seeds::StreetAttrOptions o = zgeo_seeds::street_attr_options(options_byte);
  AttrPackageSpec spec;
  spec.qnr = o.qnr;
  spec.version = o.version;
  spec.format_version = o.format_version;
  const uint32_t row = 1u << zcore::qnr_level(o.qnr);
  // The end quads cycle through four cases: zero, the next number, one further back by 2^level + 1
  // (16385 at level 14), and a quad of level 10.
  const uint32_t ends[] = {0, o.qnr + 1, o.qnr - row - 1, zcore::qnr_make(5, 5, 10)};
  for (uint32_t i = 0; i < 8; ++i) {
    // Segments come in pairs that share the first argument: i = 0 and 1 give 53, 2 and 3 give 56,
    // up to 62 for 6 and 7, with i % 2 telling the two apart.
    spec.ids.push_back({zcore::make_index_word(53 + i / 2 * 3, i % 2), o.qnr});
    AttrRecordSpec r;
    r.direction = static_cast<uint8_t>(i % 4);
    r.end_qnr = ends[i % 4];
    r.heading = static_cast<uint8_t>(i);
    r.length = i % 2 ? 125 : 1500;
    r.flags = static_cast<uint16_t>(i % 3 ? 0x42 : 0);
    // Lane data needs version 2 or later and goes to odd segments only, with counts 2, 4, 6 and 8.
    // Lane flags are written just for 1 and 5, so records with and without them both occur.
    if (o.version >= 2 && i % 2) {
      r.lane_count = i + 1;
      r.write_lane_pairs = true;
      r.lane_pairs = 0x1B;
      r.write_lane_flags = i % 4 == 1;
      r.lane_flags = 5;
    }
    spec.records.push_back(r);
  }
  return spec;
}

}  // namespace

ZGEO_SEEDS(fuzz_street_attr) {
  Seeds seeds;
  for (uint32_t level : {14u, 13u, 12u}) {
    for (int8_t version : {-1, 1, 2, 3}) {
      const uint8_t options = zgeo_seeds::street_attr_options_byte(level, version, version == 3);
      const AttrPackageSpec spec = attr_spec(options);
      const Bytes attrs = write_attr_package(spec);
      // Eight values, one for each segment that attr_spec makes; the averages below match it too.
      const Bytes limits = write_speed_package({50, 50, 30, 120, 0, 0, 70, 70});
      const Bytes averages = write_speed_package({35, 100, 50, 20, 90, 90, 40, 61});
      Bytes seed{options};
      append_u16(seed, attrs.size());
      // The size must be 0 whenever the limits are left out, or the target would take the averages
      // for limits. Version 3 leaves out the averages instead, which needs no mark because they
      // are simply the rest of the input.
      append_u16(seed, version == 2 ? 0 : limits.size());
      append(seed, attrs);
      if (version != 2) append(seed, limits);
      if (version != 3) append(seed, averages);
      seeds.push_back(seed);
    }
  }
  return seeds;
}

ZGEO_SEEDS(fuzz_links) {
  Seeds seeds;
  for (int8_t version : {-1, 2}) {
    const uint8_t options = zgeo_seeds::street_attr_options_byte(14, version, false);
    const AttrPackageSpec spec = attr_spec(options);
    LinkPackageSpec links;
    links.foreign = {{zcore::make_index_word(54, 3), spec.qnr + 1}, {zcore::make_index_word(60, 0), spec.qnr - 1}};
    // attr_spec makes eight segments, 0 to 7, and two foreign ids are listed. The junctions also
    // use 8 and 9, and 15, which lies past all ten.
    links.junctions.push_back({{{0, true}, {1, false}, {8, true}}, {{{{0, true}, {8, false}}, 250}}});
    links.junctions.push_back({{{0, false}, {9, true}, {2, false}, {3, true}}, {}});
    links.junctions.push_back({{{1, true}}, {{{{1, true}, {2, false}, {3, false}}, 37}, {{{4, false}}, 12750}}});
    links.junctions.push_back({{{5, false}, {6, true}, {7, false}, {15, true}}, {}});
    const Bytes attrs = write_attr_package(spec);
    Bytes seed{options};
    append_u16(seed, attrs.size());
    append(seed, attrs);
    append(seed, write_link_package(links));
    seeds.push_back(seed);
  }
  return seeds;
}

ZGEO_SEEDS(fuzz_poi) {
  Seeds seeds;
  const struct {
    std::vector<uint32_t> categories;
    PoiMaskForm form;
    bool names;
    bool long_lengths;
  } shapes[] = {
      {{0, 3, 50}, PoiMaskForm::kShortest, true, false},
      {{1, 44, 45, 257}, PoiMaskForm::kShortest, true, true},
      {{0, 1, 2, 3, 4, 5, 6, 7}, PoiMaskForm::kShortest, false, false},
      {{5}, PoiMaskForm::kLong, true, false},
  };
  for (const auto& shape : shapes) {
    PoiPackageSpec spec;
    spec.mask_form = shape.form;
    spec.names = shape.names;
    spec.long_lengths = shape.long_lengths;
    for (uint32_t c : shape.categories) {
      PoiCategorySpec cat;
      cat.category = c;
      // Gives one to four points: category 50 has 3, category 257 has 2. The cast to a signed type
      // comes before the subtraction, so the first coordinate can be negative: -50, -13, 24, 61.
      for (uint32_t i = 0; i < c % 4 + 1; ++i)
        cat.points.push_back({static_cast<int64_t>(i * 37) - 50, 1000 - static_cast<int64_t>(c * i),
                              "Place " + std::to_string(c) + "/" + std::to_string(i), i % 2 ? "030 1234" : ""});
      spec.categories.push_back(cat);
    }
    // The head holds shift 3 in bits 2-7 and the names flag in bit 0, so it is 0x0D with names and
    // 0x0C without; the UTF-8 bit stays clear.
    Bytes seed{static_cast<uint8_t>((shape.names ? 1 : 0) | 3 << 2)};
    append(seed, write_poi_package(spec));
    seeds.push_back(seed);
  }
  return seeds;
}

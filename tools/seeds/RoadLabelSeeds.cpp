// Seeds for fuzz_road_labels: route names of several countries (byte 0 the
// country, then UTF-16 units) and the resource file's shield documents.
#include <string>

#include "fixtures/ShieldImages.h"
#include "seeds/SeedRegistry.h"

namespace {

zgeo_seeds::Seeds::value_type route(uint8_t country, const std::u16string& text) {
  zgeo_seeds::Seeds::value_type out{country};
  for (char16_t c : text) out.push_back(static_cast<uint8_t>(c & 0xFF)), out.push_back(static_cast<uint8_t>(c >> 8));
  return out;
}

}  // namespace

ZGEO_SEEDS(fuzz_road_labels) {
  zgeo_seeds::Seeds seeds = {
      route(73, u"A 8/E 80"),    route(57, u"A 9/E 45/E 51"), route(230, u"I 95"),     route(139, u"MEX-15"),
      route(31, u"BR-116"),      route(16, u"S 6"),           route(15, u"31"),        route(245, u"D 6007 / E 74"),
      route(40, u"A 1//"),       route(0, u""),
  };
  for (const auto& [item, doc] : zgeo_fixtures::shield_images()) {
    (void)item;
    seeds.push_back(doc);
  }
  return seeds;
}

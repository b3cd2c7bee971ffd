/*
 * Builds four resource files in memory with the fixture writer: plain items, several languages, an
 * item in parts, and one with nothing added.
 */
#include <string>

#include "fixtures/ResourceWriter.h"
#include "seeds/SeedRegistry.h"

using zgeo_fixtures::Bytes;
using zgeo_fixtures::ResourceWriter;

ZGEO_SEEDS(fuzz_resource_index) {
  zgeo_seeds::Seeds seeds;
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };

  ResourceWriter plain;
  plain.add(1, 28, text("<svg width='4' height='4'/>"));
  plain.add(1, 2, Bytes(40, 0x42));
  seeds.push_back(plain.build());

  ResourceWriter languages(0x20100);
  languages.set_languages({"", "de", "fr"});
  // Number 5 is added under 1 and 2 but number 6 only under 3, so the languages do not hold the
  // same items.
  languages.add(1, 5, text("default"));
  languages.add(2, 5, text("deutsch"));
  languages.add(3, 6, text("francais"));
  seeds.push_back(languages.build());

  ResourceWriter parts;
  parts.set_languages({"", "de"});
  parts.add_parts(1, 29, {text("abcde"), text("fghi"), text("j")});
  parts.add(2, 30, text("two"));
  parts.add_part_record(29 + 1, 1);
  seeds.push_back(parts.build());

  seeds.push_back(ResourceWriter().build());
  return seeds;
}

// Seeds for the SVG reader: the icons of the corpus, each also cut short,
// and a few documents at the limits (entities, deep groups, huge numbers).
#include <string>

#include "fixtures/PoiSymbolIcons.h"
#include "fixtures/SvgCorpus.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_svg) {
  zgeo_seeds::Seeds seeds;
  const auto add = [&seeds](const std::string& text) { seeds.emplace_back(text.begin(), text.end()); };
  for (const zgeo_fixtures::SvgDocument& doc : zgeo_fixtures::svg_corpus()) {
    const std::string text = doc.text;
    add(text);
    add(text.substr(0, text.size() / 2));
  }
  add("<!DOCTYPE svg [<!ENTITY a \"xx\"><!ENTITY b \"&a;&a;\">]><svg><title>&b;</title></svg>");
  std::string deep = "<svg>";
  for (int i = 0; i < 40; ++i) deep += "<g transform=\"scale(1.1) rotate(9)\">";
  add(deep + "<path d=\"M0 0L9 9\" stroke=\"red\"/>");
  add("<svg viewBox=\"0 0 24 24\"><path d=\"M1e300 0C1e11 1e11 -1e11 1e11 0 0z\" stroke=\"red\" stroke-width=\"1e9\""
      " stroke-linejoin=\"round\"/><rect width=\"1e-300\" height=\"9\" fill=\"url(#x)\"/></svg>");
  // The point-of-interest badges of the resource file: the neutral dot and
  // a symbol's shapes scaled into the badge.
  for (const std::string& symbol :
       {std::string(), std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"14\" height=\"14\">"
                                   "<path d=\"M 1 0 L 13 7 L 1 14 z\"/></svg>")}) {
    const zgeo_fixtures::Bytes badge = zgeo_fixtures::poi_icon_document(0x734A08, symbol);
    seeds.push_back(badge);
  }
  return seeds;
}

/*
 * Builds font files and short texts as seeds for a font loader and an Arabic shaper. The fonts are
 * read from disk and reduced to a few characters, then varied by dropping a table or the second
 * half; a font with an empty subset adds nothing. The texts need no font and become UTF-16 bytes.
 */
#include <cstddef>
#include <string>

#include "fixtures/FontSubset.h"
#include "fixtures/SfntTables.h"
#include "fixtures/TestFonts.h"
#include "seeds/SeedRegistry.h"

using zgeo_fixtures::Bytes;

namespace {

// Latin letters and the Arabic letters of the shaping tests (beh, alef, lam,
// seen, meem, dal, yeh, noon, teh marbuta, fatha, shadda).
const std::vector<char32_t> kCharacters = {U'A', U'V', U'a', U'o', U'x', U' ', 0x0627, 0x0628, 0x062F, 0x0629,
                                           0x0633, 0x0634, 0x0644, 0x0645, 0x0646, 0x064A, 0x064E, 0x0651};

Bytes utf16(const std::u16string& text) {
  Bytes out;
  // The low byte goes first, so U+0628 becomes 28 06.
  for (char16_t c : text) out.push_back(static_cast<uint8_t>(c)), out.push_back(static_cast<uint8_t>(c >> 8));
  return out;
}

}  // namespace

ZGEO_SEEDS(fuzz_font_load) {
  zgeo_seeds::Seeds seeds;
  for (const std::string& path : {zgeo_fixtures::dejavu_sans_path(), zgeo_fixtures::amiri_path()}) {
    const Bytes subset = zgeo_fixtures::subset_font(zgeo_fixtures::read_file(path), kCharacters);
    if (subset.empty()) continue;
    seeds.push_back(subset);
    seeds.push_back(zgeo_fixtures::drop_sfnt_table(subset, "GDEF"));
    seeds.push_back(zgeo_fixtures::drop_sfnt_table(subset, "GSUB"));
    // An sfnt file starts with its table directory, so this half can still name tables that lie
    // beyond the cut.
    seeds.push_back(Bytes(subset.begin(), subset.begin() + static_cast<ptrdiff_t>(subset.size() / 2)));
  }
  return seeds;
}

ZGEO_SEEDS(fuzz_arabic_shaper) {
  zgeo_seeds::Seeds seeds;
  for (const std::u16string& text :
       {std::u16string(u"\u0628"), std::u16string(u"\u0628\u0628\u0628"), std::u16string(u"\u0644\u0627"),
        std::u16string(u"\u0627\u0644\u0627"), std::u16string(u"\u0628\u064E\u0628"),
        std::u16string(u"\u0633\u0644\u0627\u0645 \u0645\u062F\u064A\u0646\u0629"),
        std::u16string(u"Riyadh \u0627\u0644\u0631\u064A\u0627\u0636"), std::u16string(u"\u0628\u06C0\u0628\u200D\u0640"),
        std::u16string(u"\u064E\u0651\u0628  \u0750\u0759 abc")})
    seeds.push_back(utf16(text));
  return seeds;
}

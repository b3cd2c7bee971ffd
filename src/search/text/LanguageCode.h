#pragma once
// Language codes of search questions and of the city index's names; the
// code also picks the normaliser's character map.
#include <cstdint>

namespace zcore {

enum : uint32_t {
  kLanguageUntransliterated = 25,  // the identity map: texts keep their letters
  kLanguageGerman = 42,            // the German umlaut spellings before the general map
  kLanguageAny = 172,              // the default: any language, the general map
};

}  // namespace zcore

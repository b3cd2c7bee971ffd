/*
 * Feeds the profile target five small section-and-key texts, some of them malformed, each copied
 * byte for byte.
 */
#include <string>

#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_profile) {
  // Held as std::string because the last text contains a zero byte, which would end a C string.
  const std::string texts[] = {
      "[SETTINGS]\ncacheSize=64\nonline=0\n",
      "; comment\r\n[SETTINGS]\r\n online = 1 \r\n\r\n[a]\r\na=b=c\r\n",
      "[unclosed\na=1\n[]\n=value\nkey\n",
      "[SETTINGS]\nlong=" + std::string(300, 'v'),
      std::string("[a]\na=1\n") + '\0' + "[SETTINGS]\nonline=2\n",
  };
  zgeo_seeds::Seeds seeds;
  for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
  return seeds;
}

/*
 * Gives the settings target short key=value texts, regular and irregular.
 */
#include <string>

#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_settings) {
  // One literal is split after \x9f because the hex escape would otherwise swallow the e.
  const std::string texts[] = {
      "a=1\nkey=value\n",
      "# comment=ignored\nzoom=12\r\nonline=0x10\n",
      "name=Stra\xc3\x9f" "e=1\n\nx\n",
      "key=b=c\nkey=-5",
      "=first\n",
      std::string("a=1\n") + '\0' + "b=2\n",
      "zoom=" + std::string(1100, '7') + "\n",
  };
  zgeo_seeds::Seeds seeds;
  for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
  return seeds;
}

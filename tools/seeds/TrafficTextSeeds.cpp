// Seeds for the traffic text targets: the replies and templates of their
// tests.
#include "fixtures/QsReplyWriter.h"
#include "fixtures/TmcSubstituteCases.h"
#include "seeds/SeedRegistry.h"
#include "seeds/TmcSubstituteFuzzInput.h"

ZGEO_SEEDS(fuzz_qs_reply) {
  using zgeo_fixtures::QsReplyWriter;
  zgeo_seeds::Seeds seeds;
  // Both texts are written with the hex flag off and on, which gives four replies ahead of the
  // malformed ones.
  for (bool hex : {false, true}) {
    seeds.push_back(QsReplyWriter::text_reply(401, 7, u"stationary traffic (for Q km)", hex));
    // The last character lies above U+FFFF, so this UTF-16 literal holds it as two units, D83D
    // DE97.
    seeds.push_back(QsReplyWriter::text_reply(0x435, 0, u"Stra\u00dfe \U0001F697", hex));
  }
  for (const zgeo_fixtures::QsReplyCase& c : zgeo_fixtures::malformed_qs_replies()) seeds.push_back(c.bytes);
  return seeds;
}

ZGEO_SEEDS(fuzz_tmc_substitute) {
  zgeo_seeds::Seeds seeds;
  // The encoder keeps at most 255 units of a template, since its length goes into one byte.
  for (const zgeo_fixtures::TmcSubstituteCase& c : zgeo_fixtures::kTmcSubstituteCases)
    seeds.push_back(zgeo_seeds::encode_substitute_input(c.text_template, c.insert));
  return seeds;
}

// A template and an insert from the input (layout in
// tools/seeds/TmcSubstituteFuzzInput.h) through the traffic text
// substitution. Besides staying inside its buffers, it either refuses and
// leaves the output alone, or gives a text no longer than template and
// insert together.
#include <cstddef>
#include <cstdint>

#include "seeds/TmcSubstituteFuzzInput.h"
#include "traffic/text/TMCSubstitute.h"
#include "FuzzRequire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const zgeo_seeds::TmcSubstituteFuzzInput in = zgeo_seeds::decode_substitute_input(data, size);
  const zcore::GString text_template(in.text_template.c_str());
  const zcore::GString insert(in.insert.c_str());
  zcore::GString out(u"untouched");
  const int32_t result = zcore::tmc_substitute(text_template, insert, out);
  require(result == 0 || result == -1);
  if (result == 0) {
    require(out.length() <= text_template.length() + insert.length());
  } else {
    require(out.equals(u"untouched"));
  }
  return 0;
}

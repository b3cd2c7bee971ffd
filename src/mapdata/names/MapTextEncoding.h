#pragma once
// The process-wide text encoding of the names in map data: the encoding of
// the dataset opened last or of the installed main header (Latin-1 until
// then, and again after reset_process_state). Name readers convert with it.
#include "common/text/TextEncoding.h"

namespace zcore {

TextEncoding map_text_encoding();
void set_map_text_encoding(TextEncoding encoding);

}  // namespace zcore

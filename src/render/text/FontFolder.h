#pragma once
// The faces of the fonts folder: every "*.ttf" file (ASCII letters in either
// case) in the order the directory lists them, appended to the font list
// after the built-in face.
#include <cstdint>

namespace zcore {

// Loads each "*.ttf" file of the folder with load_font_file(path, -1); a
// file FreeType refuses is skipped (its status 0x60000001 is dropped). The
// number of faces added; 0 for a missing folder or a null name.
uint32_t load_font_folder(const char16_t* folder);

}  // namespace zcore

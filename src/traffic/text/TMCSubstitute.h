#pragma once
// Puts a quantifier into a text template. A template marks the quantifier's
// slot with a bracket group holding the letter Q, as in "stationary traffic
// (for Q km)": the group's brackets go, the Q becomes the insert. With an
// empty insert (no characters, or a first character that is a blank) the
// whole group goes, with the character before it. A group without Q is
// left in the text; only the first group with Q is filled, the rest of the
// template follows as it stands, less a blank behind the group where the
// output is empty or already ends with one.
#include <cstdint>

#include "common/text/GString.h"

namespace zcore {

// 0 with the text in out; -1 (out unchanged) for an empty template or one
// that ends before a group with Q has closed.
int32_t tmc_substitute(const GString& text_template, const GString& insert, GString& out);

}  // namespace zcore

#pragma once
// SVG transform lists: matrix, translate, rotate, scale, skewX and skewY.
#include <agg_trans_affine.h>

namespace zcore {

// The numbers of one function's argument list: everything from the first
// "(" at or after `text` to the next ")"; each run of "0123456789+-.eE"
// starts one number and the rest of the run is skipped. Stores at most
// `max` numbers but counts them all; `after` receives the position behind
// the ")". Answers -1 (and leaves `after`) when either bracket is missing.
int svg_transform_arguments(const char* text, double* args, int max, const char** after);

// Combines each function of the list into `transform` so that it applies
// before what is already there, in the list's order. Functions with a
// number of arguments they do not take are passed over; the scan stops at
// an argument list without brackets (no later function can have one).
void parse_svg_transform(const char* text, agg::trans_affine& transform);

}  // namespace zcore

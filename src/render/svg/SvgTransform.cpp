/*
 * Reads a list of transform functions from text and folds them into the caller's matrix.
 * parse_svg_transform looks for a function name, svg_transform_arguments collects the numbers in
 * the parentheses that follow and reports where to go on, and function_matrix checks their count
 * and builds the matrix. A function with a wrong count is left out while the others still apply.
 */
#include "render/svg/SvgTransform.h"

#include <cstring>

#include "render/svg/SvgNumber.h"

namespace zcore {
namespace {

enum class Function { matrix, translate, rotate, scale, skew_x, skew_y };

struct FunctionName {
  const char* name;
  size_t length;
  Function function;
};

// No name is the start of another, so the order of the table does not affect which one matches.
constexpr FunctionName kFunctions[] = {
    {"matrix", 6, Function::matrix}, {"translate", 9, Function::translate}, {"rotate", 6, Function::rotate},
    {"scale", 5, Function::scale},   {"skewX", 5, Function::skew_x},        {"skewY", 5, Function::skew_y},
};

// The transform of one function, false for an argument count it does not take.
bool function_matrix(Function f, const double* a, int n, agg::trans_affine* m) {
  switch (f) {
    case Function::matrix:
      if (n != 6) return false;
      *m = agg::trans_affine(a[0], a[1], a[2], a[3], a[4], a[5]);
      return true;
    case Function::translate:
      if (n != 1 && n != 2) return false;
      *m = agg::trans_affine_translation(a[0], n == 2 ? a[1] : 0.0);
      return true;
    case Function::rotate:
      if (n == 1) {
        *m = agg::trans_affine_rotation(agg::deg2rad(a[0]));
        return true;
      }
      // Rotation about a point: the centre is moved to the origin, the rotation applied and the
      // centre moved back. Each *= acts after what the matrix already holds.
      if (n != 3) return false;
      *m = agg::trans_affine_translation(-a[1], -a[2]);
      *m *= agg::trans_affine_rotation(agg::deg2rad(a[0]));
      *m *= agg::trans_affine_translation(a[1], a[2]);
      return true;
    case Function::scale:
      if (n != 1 && n != 2) return false;
      *m = agg::trans_affine_scaling(a[0], n == 2 ? a[1] : a[0]);
      return true;
    case Function::skew_x:
      if (n != 1) return false;
      *m = agg::trans_affine_skewing(agg::deg2rad(a[0]), 0.0);
      return true;
    case Function::skew_y:
      if (n != 1) return false;
      *m = agg::trans_affine_skewing(0.0, agg::deg2rad(a[0]));
      return true;
  }
  return false;
}

}  // namespace

int svg_transform_arguments(const char* text, double* args, int max, const char** after) {
  const char* open = std::strchr(text, '(');
  if (!open) return -1;
  const char* close = std::strchr(open + 1, ')');
  if (!close) return -1;
  int count = 0;
  for (const char* p = open + 1; p < close;) {
    if (!svg_is_number_char(*p)) {
      ++p;
      continue;
    }
    // Numbers beyond max are counted but not stored, so matrix with seven arguments is refused
    // instead of being cut to six.
    if (count < max) args[count] = svg_number(p);
    if (count < 0x7FFFFFFF) ++count;
    while (p < close && svg_is_number_char(*p)) ++p;
  }
  *after = close + 1;
  return count;
}

void parse_svg_transform(const char* text, agg::trans_affine& transform) {
  const char* p = text;
  while (*p) {
    const FunctionName* match = nullptr;
    if (*p >= 'a' && *p <= 'z') {
      for (const FunctionName& f : kFunctions) {
        if (std::strncmp(p, f.name, f.length) == 0) {
          match = &f;
          break;
        }
      }
    }
    if (!match) {
      ++p;
      continue;
    }
    double args[6] = {};
    const char* after = nullptr;
    const int n = svg_transform_arguments(p + match->length, args, 6, &after);
    // Without a complete pair of parentheses the scan ends; functions read before this one stay in
    // the transform.
    if (n < 0) return;
    agg::trans_affine m;
    // Premultiplying lets the later function act on a point first, as SVG lists require: starting
    // from identity, "translate(10) scale(2)" takes x = 1 to 2 and then to 12.
    if (function_matrix(match->function, args, n, &m)) transform.premultiply(m);
    p = after;
  }
}

}  // namespace zcore

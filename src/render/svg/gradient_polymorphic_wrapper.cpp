#include "render/svg/gradient_polymorphic_wrapper.h"

#include <agg_span_gradient.h>

namespace zcore {
namespace {

int clamp_to(int v, int d2) { return v < 0 ? 0 : (v > d2 ? d2 : v); }

class LinearFunction final : public gradient_polymorphic_wrapper {
 public:
  int calculate(int x, int y, int d2) const override {
    return clamp_to(agg::gradient_x::calculate(x, y, d2), d2);
  }
};

class RadialFunction final : public gradient_polymorphic_wrapper {
 public:
  int calculate(int x, int y, int d2) const override {
    // x * x + y * y fits an int only below 32768 on both axes; farther out
    // the distance is beyond any gradient's end anyway.
    if (x <= -32768 || x >= 32768 || y <= -32768 || y >= 32768) return d2;
    return clamp_to(agg::gradient_radial::calculate(x, y, d2), d2);
  }
};

constinit const LinearFunction kLinear;
constinit const RadialFunction kRadial;

}  // namespace

const gradient_polymorphic_wrapper* linear_gradient_function() { return &kLinear; }
const gradient_polymorphic_wrapper* radial_gradient_function() { return &kRadial; }

}  // namespace zcore

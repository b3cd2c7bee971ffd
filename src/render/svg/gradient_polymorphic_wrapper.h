#pragma once
// The gradient functions an SVG gradient draws with, behind one virtual
// call so that a span generator can take either. Both are shared by the
// whole process; they hold no state.
//
// Positions arrive in 1/16 of the gradient's parameter unit (AGG's gradient
// subpixel scale); the answer is clamped to [0, d2], which keeps AGG's span
// arithmetic ((d - d1) * colours / (d2 - d1)) inside int for any position,
// however far outside the gradient. Within that range the answers are those
// of AGG's gradient_x and gradient_radial.
namespace zcore {

class gradient_polymorphic_wrapper {
 public:
  virtual int calculate(int x, int y, int d2) const = 0;

 protected:
  constexpr gradient_polymorphic_wrapper() = default;
  ~gradient_polymorphic_wrapper() = default;
};

// Distance along x: the linear gradient.
const gradient_polymorphic_wrapper* linear_gradient_function();
// Distance from the origin: the radial gradient.
const gradient_polymorphic_wrapper* radial_gradient_function();

}  // namespace zcore

#include "zgeo/PixelRect.h"

namespace zgeo {

namespace {

// a + b in 32-bit wrap-around arithmetic, read back as a signed value.
int32_t wrapped_sum(int32_t a, uint32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + b); }

}  // namespace

PixelCoordinates PixelRect::get_bottom_right() const {
  return PixelCoordinates(wrapped_sum(m_top_left.get_x(), m_size.get_width()),
                          wrapped_sum(m_top_left.get_y(), m_size.get_height()));
}

bool PixelRect::contains(const PixelCoordinates& p) const {
  const PixelCoordinates br = get_bottom_right();
  return m_top_left.get_x() <= p.get_x() && p.get_x() <= br.get_x() && m_top_left.get_y() <= p.get_y() &&
         p.get_y() <= br.get_y();
}

}  // namespace zgeo

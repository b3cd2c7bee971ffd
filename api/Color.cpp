/*
 * Supplies the named colours as function-local statics, each built on its first call, so that the
 * references handed out stay valid and do not depend on the order of static initialisation across
 * files.
 */
#include "zgeo/Color.h"

namespace zgeo {

Color::Color(const ustring&) : m_rgba(0) {}

const Color& Color::white() {
  static const Color c(0xFFFFFFFFu);
  return c;
}
const Color& Color::black() {
  static const Color c(0x000000FFu);
  return c;
}
const Color& Color::red() {
  static const Color c(0xFF0000FFu);
  return c;
}
const Color& Color::green() {
  static const Color c(0x00FF00FFu);
  return c;
}
const Color& Color::blue() {
  static const Color c(0x0000FFFFu);
  return c;
}
const Color& Color::orange() {
  static const Color c(0xFFFF00FFu);
  return c;
}

}  // namespace zgeo

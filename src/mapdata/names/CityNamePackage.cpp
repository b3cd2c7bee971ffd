/*
 * Iterates the city records of a package in one of two layouts. open reads the head and resets the
 * position; next then decodes one record per call in the layout chosen at open. In the Rice layout
 * the texts come from a name table read up front, while in the old layout each text is decoded
 * into m_text, which the next record overwrites.
 */
#include "mapdata/names/CityNamePackage.h"

#include "common/geometry/Qnr.h"
#include "mapdata/decoders/MapBitCodes.h"

namespace zcore {
namespace {

// A signed magnitude in units of 2^shift added to a centre coordinate.
uint32_t offset(uint32_t centre, bool negative, uint32_t magnitude, uint32_t shift) {
  // Shifting a 32-bit value by 32 or more is undefined, so such a shift gives no offset. Magnitude
  // 5 with shift 4 moves the coordinate by 80.
  const uint32_t d = shift < 32 ? magnitude << shift : 0;
  return negative ? centre - d : centre + d;
}

}  // namespace

bool CityNamePackage::open(const uint8_t* data, uint32_t size, uint32_t qnr, uint32_t shift, bool rice_layout,
                           TextEncoding encoding) {
  m_reader.init(data, size);
  m_rice = rice_layout;
  m_shift = shift;
  m_encoding = encoding;
  m_index = 0;
  m_names.clear();
  qnr_center(qnr, m_centre);
  m_count = read_count(m_reader);
  if (m_rice) {
    if (m_reader.overrun() || m_names.read(m_reader, encoding) != kOk) m_count = 0;
    m_k = m_reader.read_bits(5);
  } else {
    m_points.init(PolylineWidths{}, 2, 2, shift, m_centre, nullptr, 0);
  }
  // A record takes at least 4 bits in either layout.
  if (m_reader.overrun() || uint64_t{m_count} * 4 > m_reader.remaining_bits()) m_count = 0;
  return m_count > 0;
}

bool CityNamePackage::next(CityName& out) {
  if (m_index >= m_count) return false;
  GBitReader& r = m_reader;
  if (m_rice) {
    const bool sx = r.read_bit() != 0;
    const uint32_t mx = r.read_rice(m_k);
    const bool sy = r.read_bit() != 0;
    const uint32_t my = r.read_rice(m_k);
    out.place_class = r.read_gamma();
    out.position = {offset(m_centre.x, sx, mx, m_shift), offset(m_centre.y, sy, my, m_shift)};
    const char16_t* name = m_names.name(m_index);
    out.text = name ? name : u"";
    uint32_t n = 0;
    while (name && name[n]) ++n;
    out.length = n;
  } else {
    out.place_class = r.read_bits(4);
    out.length = read_text(r, m_encoding, m_text);
    out.text = m_text;
    m_points.read_point(r, out.position);
  }
  if (r.overrun()) {
    // Jumps to the end so that later calls return false too; out may already hold parts of the
    // broken record.
    m_index = m_count;
    return false;
  }
  ++m_index;
  return true;
}

}  // namespace zcore

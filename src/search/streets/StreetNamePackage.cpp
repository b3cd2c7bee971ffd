/*
 * Hands out the street names of one package in turn, each with its position on request. The names
 * are decoded together on opening, but the positions stay in the bit stream and must be consumed
 * in step with the names. m_position_unread records whether the current name's position is still
 * ahead, and next_name then skips it.
 */
#include "search/streets/StreetNamePackage.h"

#include "common/geometry/QnrTile.h"
#include "mapdata/names/MapTextEncoding.h"
#include "mapdata/store/OptionalPackage.h"
#include "search/cityindex/PlaceRecord.h"

namespace zcore {

// Shifting a 32-bit value by 32 or more is undefined, hence the remainder: 33 becomes 1.
StreetNamePackage::StreetNamePackage(GMapDataManager& manager, uint16_t shift)
    : m_manager(manager), m_shift(shift % 32u) {}

Status StreetNamePackage::open(uint32_t qnr) {
  close();
  uint32_t size = 0;
  const Status s = get_optional_package(m_manager, qnr, kPackageId, m_package, &size);
  if (s != kOk) return s;
  if (m_package.empty()) return kNoPackage;
  return read_head(m_package.data(), size, qnr);
}

Status StreetNamePackage::open_bytes(const uint8_t* data, size_t size, uint32_t qnr) {
  close();
  return read_head(data, size, qnr);
}

Status StreetNamePackage::read_head(const uint8_t* data, size_t size, uint32_t qnr) {
  m_reader.init(data, size);
  const Status s = m_names.read(m_reader, map_text_encoding());
  if (s != kOk) {
    close();
    return s;
  }
  m_qnr = qnr;
  if (m_names.count() > 0) {
    m_k = m_reader.read_bits(5);
    QnrTile tile;
    tile.set_qnr(qnr);
    m_centre = tile.center();
  }
  return kOk;
}

uint32_t StreetNamePackage::read_offset() {
  const bool negative = m_reader.read_bit() != 0;
  const uint32_t magnitude = m_reader.read_rice(m_k) << m_shift;
  // A negative offset wraps around, and adding it to the centre wraps back: magnitude 3 with shift
  // 2 moves the position by -12.
  return negative ? 0u - magnitude : magnitude;
}

void StreetNamePackage::skip_position() {
  // Has to consume exactly the bits that two read_offset calls would, or the later positions are
  // misread.
  for (int i = 0; i < 2; ++i) {
    m_reader.read_bit();
    m_reader.read_rice(m_k);
  }
  m_position_unread = false;
}

const char16_t* StreetNamePackage::next_name() {
  if (m_position_unread) skip_position();
  if (m_next >= m_names.count() || m_reader.overrun()) {
    close();
    return nullptr;
  }
  m_current = m_names.name(m_next++);
  m_position_unread = true;
  return m_current;
}

bool StreetNamePackage::read_place(PlaceRecord& record) {
  // A second call for the same name fails too, because its position has already been consumed.
  if (!m_current || !m_position_unread) return false;
  const uint32_t dx = read_offset();
  const uint32_t dy = read_offset();
  m_position_unread = false;
  if (m_reader.overrun()) return false;
  // The name goes in first, so a record that refuses it keeps its old position.
  if (record.add_name(kLanguage, GString(m_current)) != 0) return false;
  record.set_position({m_centre.x + dx, m_centre.y + dy});
  return true;
}

void StreetNamePackage::close() {
  m_names.clear();
  // The reader drops its pointer before the package that may hold the bytes is released.
  m_reader.init(nullptr, 0);
  m_package.release();
  m_qnr = 0;
  m_next = 0;
  m_current = nullptr;
  m_k = 0;
  m_centre = {};
  m_position_unread = false;
}

}  // namespace zcore

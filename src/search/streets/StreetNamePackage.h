#pragma once
// The street names of one QNode with a position each (package 75): a name
// block, then, when it holds names, k (5 bits) and per name an x and a y
// offset, each a sign bit (1: negative) and its magnitude in Rice(k). A
// position is the offset shifted left by the reader's shift plus the centre
// of the QNode's tile. Names are handed out in stored order; a position not
// read is skipped on the way to the next name.
#include <cstddef>
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/names/GNameTable.h"
#include "mapdata/store/GPackageRef.h"

namespace zcore {

class GMapDataManager;
class PlaceRecord;

class StreetNamePackage {
 public:
  static constexpr uint32_t kPackageId = 75;
  // The language code of the names put into place records.
  static constexpr uint32_t kLanguage = 33;
  // open's answer for a QNode that is present without package 75.
  static constexpr Status kNoPackage = 1;

  // Shifts are taken modulo 32.
  StreetNamePackage(GMapDataManager& manager, uint16_t shift);
  ~StreetNamePackage() { close(); }
  StreetNamePackage(const StreetNamePackage&) = delete;
  StreetNamePackage& operator=(const StreetNamePackage&) = delete;

  // Closes the previous package and opens the QNode's package 75: 0;
  // kNoPackage when the QNode is present without one; the manager's status
  // when the QNode cannot be had; the name block's failure, or kCorrupt when
  // the names' positions run past the package (nothing is then held).
  Status open(uint32_t qnr);
  // Reads package bytes held elsewhere (they must outlive the reading) as
  // the package of QNode qnr: 0 or the name block's failure.
  Status open_bytes(const uint8_t* data, size_t size, uint32_t qnr);
  // The next name, or null after the last (the package is then closed); a
  // position that runs past the package ends the names there.
  const char16_t* next_name();
  // Adds the current name (language 33) to the record's first names and
  // sets its position: false without a current name, when its position runs
  // past the package or when the record cannot take the name.
  bool read_place(PlaceRecord& record);
  // Frees the names, releases the package and resets the cursor.
  void close();

  // A package is being read (and, when it came from the manager, held).
  bool is_open() const { return m_reader.data() != nullptr; }
  uint32_t name_count() const { return m_names.count(); }
  uint32_t shift() const { return m_shift; }

 private:
  // The name block and k of the bytes.
  Status read_head(const uint8_t* data, size_t size, uint32_t qnr);
  // One offset: a sign bit and a Rice(k) magnitude, shifted.
  uint32_t read_offset();
  void skip_position();

  GMapDataManager& m_manager;
  uint32_t m_shift;
  uint32_t m_qnr = 0;
  GPackageRef m_package;
  GBitReader m_reader;
  GNameTable m_names;
  uint32_t m_next = 0;
  const char16_t* m_current = nullptr;
  uint32_t m_k = 0;
  PackedGeoCoordinate m_centre;
  bool m_position_unread = false;
};

}  // namespace zcore

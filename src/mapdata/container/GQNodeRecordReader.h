#pragma once
// Reads node records of map-data containers and tile files, and loads
// their package bodies. The map-data manager's read_qnode_record and
// load_package are these operations.
//
// A record head (everything before the package bodies):
//   child mask       1 byte: bits 0 to 3, children that have an offset here
//   child offsets    4 bytes per set bit, in child order 0 to 3
//   mask word flags  1 byte: bits 0 to 3, package-mask words that follow
//   mask words       4 bytes per set bit, in word order; bit p of the
//                    128-bit mask is package p (ids 120 to 127 never count)
//   size codes       one per present package, in increasing id:
//                    b < 255: b + 1; 255 lo hi (not both 255):
//                    (hi << 8 | lo) + 1; 255 255 255 b0 b1 b2:
//                    (b2 << 16 | b1 << 8 | b0) + 1
// The bodies follow the last size code, concatenated in increasing id.
// A head is at most 128 bytes: one that needs more, or more than the file
// holds, is broken (kBrokenRecord) and is never decoded further.
#include <cstdint>

#include "common/core/Status.h"
#include "mapdata/container/GQNodeRecord.h"

namespace zcore {

class GFile;
class GFileRef;
class GMemoryCounter;

// Opens the tile file of a record whose file was detached.
class GTileFileSource {
 public:
  virtual ~GTileFileSource() = default;
  // A referenced file for the id (the caller takes the reference), or null.
  virtual GFileRef* reopen_tile_file(uint32_t id) = 0;
};

// A decoded record head, before anything is allocated.
struct GQNodeHead {
  uint32_t children[4] = {};
  uint32_t mask[4] = {};
  bool has_package_array = false;
  uint32_t package_count = 0;
  uint32_t sizes[GQNodeRecord::kPackageLimit] = {};
  uint32_t head_bytes = 0;  // bytes of the head; the first body follows
  uint32_t body_size = 0;   // summed sizes
};

class GQNodeRecordReader {
 public:
  static constexpr uint32_t kMaxHeadBytes = 128;

  // Decodes one size code from at most `available` bytes: its size and the
  // bytes it used; false when the code needs more bytes than there are.
  static bool decode_size_code(const uint8_t* bytes, uint32_t available, uint32_t* size, uint32_t* used);

  // Decodes a record head from the first min(count, 128) bytes. Absent
  // children read 0 (file id 0) or 0xFFFFFFFF (file id not 0). 0, or
  // kBrokenRecord when the head needs more bytes.
  static Status decode_head(const uint8_t* bytes, uint32_t count, uint32_t file_id, GQNodeHead* head);

  // Reads and decodes the record at an offset of the file. The record is
  // charged to counter (its size and its entry array), and a shared node
  // file (GFileRef) with a file id other than 0 gains one reference for
  // it. File errors are answered as the file gives them; an offset at or
  // past the file's end and a broken head give kBrokenRecord; out of memory
  // 0x40000001 with nothing left behind. *out is null on failure.
  static Status read_record(GMemoryCounter& counter, GFile* file, uint32_t offset, uint32_t file_id,
                            GQNodeRecord** out);

  // The loaded entry of one package of the record in *out. Absent (no
  // package array, id 120 or more, mask bit clear): 0x48000002. Bytes not
  // yet loaded come from the record's memory bodies (borrowed), or are
  // read from its file (reopened through `source` when detached; no file:
  // 0x48000002) and charged to the record's counter. A body that the file
  // or the memory bodies do not hold: 0x4000001C before anything is
  // allocated. Use counts are the caller's.
  static Status load_package(GQNodeRecord& record, uint32_t id, GTileFileSource* source, GPackageEntry** out);
};

}  // namespace zcore

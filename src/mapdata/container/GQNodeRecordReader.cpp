/*
 * Turns the packed head of a node into a GQNodeRecord and later fetches single package bodies for
 * it. read_record reads a bounded piece of the file, has decode_head check it on the stack, and
 * allocates only once the head proved whole. Each entry then knows its body's size and place,
 * which load_package uses to borrow the bytes from memory or read them from the file. A set data
 * pointer marks a loaded body, so failed loads must leave it null.
 */
#include "mapdata/container/GQNodeRecordReader.h"

#include <algorithm>
#include <bit>
#include <new>

#include "common/files/GFile.h"
#include "common/memory/Mem.h"
#include "mapdata/container/GFileRef.h"
#include "mapdata/store/GMemoryCounter.h"

namespace zcore {
namespace {

uint32_t le32(const uint8_t* p) {
  // The top byte is widened to unsigned first, as shifting it as an int could reach the sign bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Mask bits 120 to 127 never name a package.
constexpr uint32_t kLastWordMask = 0x00FFFFFFu;

// 0x4000001C unless the file holds bytes [start, start + count).
Status check_file_holds(GFile& file, uint64_t start, uint64_t count) {
  uint32_t size = 0;
  Status s = file.size(&size);
  if (s != kOk) return s;
  // The sum is 64-bit, so a start near 4 GB plus a large body cannot wrap and pass.
  return start + count <= size ? kOk : kEndOfFile;
}

}  // namespace

bool GQNodeRecordReader::decode_size_code(const uint8_t* b, uint32_t available, uint32_t* size, uint32_t* used) {
  if (available < 1) return false;
  // Sizes start at 1. Byte 9 means 10; 255 44 1 means 256 + 44 + 1 = 301; 255 255 255 0 0 1 means
  // 65537. The three-byte form ends at 65535, because both bytes at 255 select the six-byte form.
  if (b[0] != 255) {
    *size = b[0] + 1u;
    *used = 1;
    return true;
  }
  if (available < 3) return false;
  if (b[1] != 255 || b[2] != 255) {
    *size = (static_cast<uint32_t>(b[2]) << 8 | b[1]) + 1;
    *used = 3;
    return true;
  }
  if (available < 6) return false;
  *size = (static_cast<uint32_t>(b[5]) << 16 | static_cast<uint32_t>(b[4]) << 8 | b[3]) + 1;
  *used = 6;
  return true;
}

Status GQNodeRecordReader::decode_head(const uint8_t* bytes, uint32_t count, uint32_t file_id, GQNodeHead* head) {
  *head = GQNodeHead{};
  const uint32_t n = std::min(count, kMaxHeadBytes);
  uint32_t pos = 0;

  if (n < 1) return kBrokenRecord;
  const uint8_t child_mask = bytes[pos++];
  for (uint32_t i = 0; i < 4; ++i) {
    if (child_mask >> i & 1) {
      // pos never passes n, since each advance follows such a check, so the subtraction cannot
      // wrap.
      if (n - pos < 4) return kBrokenRecord;
      head->children[i] = le32(bytes + pos);
      pos += 4;
    } else {
      head->children[i] = file_id != 0 ? GQNodeRecord::kAbsentChild : 0;
    }
  }

  if (n - pos < 1) return kBrokenRecord;
  const uint8_t flags = bytes[pos++];
  for (uint32_t w = 0; w < 4; ++w) {
    if (flags >> w & 1) {
      if (n - pos < 4) return kBrokenRecord;
      head->mask[w] = le32(bytes + pos);
      pos += 4;
    }
  }
  // Must precede the count: it limits present to 120, the length of sizes, and no size code is
  // read for the cleared bits.
  head->mask[3] &= kLastWordMask;
  head->has_package_array = flags != 0;

  uint32_t present = 0;
  for (uint32_t w = 0; w < 4; ++w) present += std::popcount(head->mask[w]);
  head->package_count = present;
  for (uint32_t i = 0; i < present; ++i) {
    uint32_t size = 0, used = 0;
    if (!decode_size_code(bytes + pos, n - pos, &size, &used)) return kBrokenRecord;
    head->sizes[i] = size;
    head->body_size += size;  // at most 120 x 2^24: no wrap
    pos += used;
  }
  head->head_bytes = pos;
  return kOk;
}

Status GQNodeRecordReader::read_record(GMemoryCounter& counter, GFile* file, uint32_t offset, uint32_t file_id,
                                       GQNodeRecord** out) {
  *out = nullptr;
  if (!file) return kInvalidArgument;
  uint32_t file_size = 0;
  Status s = file->size(&file_size);
  if (s != kOk) return s;
  // Only the bytes the file holds are read: a head near the end is short.
  if (offset >= file_size) return kBrokenRecord;
  // A record at offset 950 of a 1000-byte file gets 50 bytes. The read below gives no byte count,
  // so the request must not exceed what exists.
  const uint32_t available = std::min(kMaxHeadBytes, file_size - offset);
  uint8_t bytes[kMaxHeadBytes];
  s = file->seek(offset, 0);
  if (s != kOk) return s;
  s = file->read(bytes, available);
  if (s != kOk) return s;

  GQNodeHead head;
  s = decode_head(bytes, available, file_id, &head);
  if (s != kOk) return s;

  GQNodeRecord* record = new (std::nothrow) GQNodeRecord(file, file_id, &counter);
  if (!record) return kOutOfMemory;
  for (uint32_t i = 0; i < 4; ++i) {
    record->m_children[i] = head.children[i];
    record->m_mask[i] = head.mask[i];
  }
  record->m_has_package_array = head.has_package_array;
  if (head.package_count > 0) {
    const uint32_t bytes_needed = head.package_count * static_cast<uint32_t>(sizeof(GPackageEntry));
    if (mem_alloc(bytes_needed, &record->m_entries) != kOk) {
      // The entry count is still 0 here, so the destructor touches no entries; it takes back the
      // record's own charge and any file reference.
      delete record;
      return kOutOfMemory;
    }
    uint32_t body_offset = 0;
    for (uint32_t i = 0; i < head.package_count; ++i) {
      GPackageEntry* e = new (record->m_entries + i) GPackageEntry;
      // Offsets are relative to the first body: sizes 10, 301 and 5 start at 0, 10 and 311.
      e->offset = body_offset;
      e->size = head.sizes[i];
      body_offset += head.sizes[i];
    }
    record->m_entry_count = head.package_count;
    // Raised together with the counter, because the destructor subtracts exactly this total.
    record->m_account_bytes += bytes_needed;
    counter.add(bytes_needed);
  }
  record->m_first_body = offset + head.head_bytes;  // within the file: no wrap
  record->m_body_size = head.body_size;
  *out = record;
  return kOk;
}

Status GQNodeRecordReader::load_package(GQNodeRecord& record, uint32_t id, GTileFileSource* source,
                                        GPackageEntry** out) {
  *out = nullptr;
  GPackageEntry* entry = record.find_entry(id);
  if (!entry) return kNotYetAvailable;
  if (entry->data) {
    *out = entry;
    return kOk;
  }
  const uint64_t start = uint64_t{record.m_first_body} + entry->offset;

  if (record.m_memory_base) {
    if (start + entry->size > record.m_memory_size) return kEndOfFile;
    // The cast does not permit writing or freeing; the borrowed flag keeps release_body from
    // freeing these bytes, which must outlive their use.
    entry->data = const_cast<uint8_t*>(record.m_memory_base + start);
    entry->borrowed = 1;
    entry->use_count = 0;
    *out = entry;
    return kOk;
  }

  if (!record.m_file) {
    GFileRef* reopened = source && record.m_file_id != 0 ? source->reopen_tile_file(record.m_file_id) : nullptr;
    if (!reopened) return kNotYetAvailable;
    // The record now owns the reference. The file stays attached even if the load below fails, so
    // a retry need not reopen it.
    record.attach_file(reopened);
  }
  GFile& file = *record.m_file;
  Status s = check_file_holds(file, start, entry->size);
  if (s != kOk) return s;
  // Narrowing start loses nothing: the check above showed that the body ends within a 32-bit file
  // size.
  s = file.read_at(entry, static_cast<uint32_t>(start), entry->size);
  if (s != kOk) {
    if (entry->borrowed) {
      // Without this reset, the next call would take the failed body for a loaded one.
      entry->data = nullptr;
    } else {
      mem_free(&entry->data);
    }
    entry->borrowed = 0;
    return s;
  }
  // Balanced by release_body, which subtracts the same size for owned bodies.
  if (!entry->borrowed && record.m_counter) record.m_counter->add(entry->size);
  *out = entry;
  return kOk;
}

}  // namespace zcore

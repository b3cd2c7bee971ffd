#pragma once
// Test support for the map-data store: containers written into files and
// opened as shared node files, and a walk over a written node tree that
// reads every record and loads every package.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/container/GFileRef.h"
#include "mapdata/store/GMemoryCounter.h"
#include "mapdata/container/GQNodeRecordReader.h"
#include "support/TempDir.h"

namespace zgeo_test {

// A shared node file held by the test (one reference).
class SharedFile {
 public:
  SharedFile(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    dir.write(name, bytes);
    m_file = new zcore::GFileRef;
    m_file->add_reference();
    m_status = m_file->open(dir.u16(name).c_str(), zcore::GFile::kOpenReadOnly);
  }
  ~SharedFile() { m_file->remove_reference(); }
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  zcore::GFileRef* get() const { return m_file; }
  zcore::Status open_status() const { return m_status; }

 private:
  zcore::GFileRef* m_file;
  zcore::Status m_status;
};

// What a walk found in one node.
struct WalkedNode {
  uint32_t children[4] = {};
  std::map<uint32_t, std::vector<uint8_t>> packages;  // id -> body
};

struct Walk {
  zcore::Status status = 0;  // the first failure
  std::map<uint32_t, WalkedNode> nodes;  // by qnr
};

// Reads the record at offset as node qnr, loads all its packages and
// follows the children stored in the same file (offsets other than 0 and
// 0xFFFFFFFF), at most `limit` records.
inline void walk_tree(zcore::GMemoryCounter& counter, zcore::GFile* file, uint32_t offset, uint32_t file_id,
                      uint32_t qnr, Walk& walk, uint32_t limit = 1000) {
  if (walk.status != 0 || walk.nodes.size() >= limit) return;
  zcore::GQNodeRecord* record = nullptr;
  walk.status = zcore::GQNodeRecordReader::read_record(counter, file, offset, file_id, &record);
  if (walk.status != 0) return;
  WalkedNode& node = walk.nodes[qnr];
  for (uint32_t i = 0; i < 4; ++i) node.children[i] = record->child_offset(i);
  for (uint32_t id = 0; id < zcore::GQNodeRecord::kPackageLimit && walk.status == 0; ++id) {
    if (!record->has_package(id)) continue;
    zcore::GPackageEntry* entry = nullptr;
    walk.status = zcore::GQNodeRecordReader::load_package(*record, id, nullptr, &entry);
    if (walk.status == 0) node.packages[id].assign(entry->data, entry->data + entry->size);
  }
  delete record;
  uint32_t x = 0, y = 0;
  const uint32_t level = zcore::qnr_split(qnr, x, y);
  for (uint32_t i = 0; i < 4 && level < 15; ++i) {
    const uint32_t child = node.children[i];
    if (child == 0 || child == zcore::GQNodeRecord::kAbsentChild) continue;
    walk_tree(counter, file, child, file_id, zcore::qnr_make(2 * x + (i & 1), 2 * y + (i >> 1), level + 1), walk,
              limit);
  }
}

}  // namespace zgeo_test

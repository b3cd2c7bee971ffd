#pragma once
// A file shared by reference count. The node files of the map-data store
// (tile files on disk, memory files) derive from it: every node record read
// from such a file holds one reference, and the last release deletes the
// file through its virtual destructor.
#include "common/files/GFile.h"
#include "common/memory/RCObject.h"

namespace zcore {

class GFileRef : public GFile, public RCObject {
 public:
  GFileRef() = default;
};

}  // namespace zcore

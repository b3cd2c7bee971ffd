#pragma once
// What the disk cache's record cache needs of a node record: its file, the
// use of its packages, and its reader and deleter.
#include <cstdint>

#include "common/Status.h"
#include "mapdata/GDiskCache.h"

namespace zcore {

class GFileRef;
class GQNodeRecord;

// The file the record reads its packages from; null once detached.
GFileRef* record_file(const GQNodeRecord* record);
// Forgets the file (its reference now belongs to the caller); the record
// keeps the file's id and reopens the tile file when it needs a body.
void detach_record_file(GQNodeRecord* record);
// Whether any loaded package is held by a package reference.
bool record_has_package_in_use(const GQNodeRecord* record);
// Frees the loaded package bodies (their bytes off the memory counter).
void free_record_packages(GQNodeRecord* record);
// Deletes a record (null does nothing).
void delete_record(GQNodeRecord* record);
// Reads the record at offset 0 of a tile file with the id as file id.
Status read_record_at_start(GMemoryCounter& counter, GFileRef* file, uint32_t id, GQNodeRecord** record);

}  // namespace zcore

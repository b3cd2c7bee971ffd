#pragma once
// The resource container "GRES" that holds the engine's fonts, icons and
// pictures: a header (magic, version, item count n), n ascending 32-bit
// keys (table << 16 | item id), one record per key of a 24-bit offset and a
// 24-bit size, and the item data (all little-endian).
//
// Table 0 holds two special items: item 0, the language list (a count byte
// and NUL-terminated Latin-1 names, the i-th naming table i), and item 1,
// the part directory of multi-part items (a 16-bit count and records of a
// 24-bit item id and a 16-bit part count). Lookups by item id try the
// tables of the selected languages in turn.
//
// Every offset, size and count read from the file is checked against the
// file before anything is allocated or read: an item, index or list that
// claims bytes the file does not hold answers 0x4000001C.
//
// One process-wide instance holds the renderer's container. Lookups are not
// synchronised: one thread (the renderer's) uses the instance at a time.
#include <cstdint>

#include "common/files/GFile.h"
#include "common/containers/GVector.h"
#include "common/memory/MemBlock.h"
#include "common/core/Status.h"

namespace zcore {

// One entry of the directory at the start of a block filled by read_parts,
// and one record of the container's table of item pointers: the address of
// the bytes and their size. Entries are pointer-sized pairs.
struct ResourcePart {
  const uint8_t* data;
  uint32_t size;
  uint32_t reserved;  // always 0
};
static_assert(sizeof(ResourcePart) == 2 * sizeof(void*));

// 0 when the language text begins with the name and the name is empty or
// is followed in the text by its end or '_' ("de" matches "de" and
// "de_AT", not "den"); else 0x40000014. A null name or language stands for
// the default language, the empty text.
Status language_matches(const char* name, const char* language);

class ResourceFile {
 public:
  static constexpr uint32_t kMagic = 0x53455247;  // "GRES"
  static constexpr uint32_t kAnyVersion = 0xFFFFFFFF;
  static constexpr uint32_t kHeaderBytes = 12;
  static constexpr uint32_t kRecordBytes = 6;
  static constexpr uint32_t kLanguageListKey = 0;
  static constexpr uint32_t kPartDirectoryKey = 1;
  static constexpr uint32_t kMaxLanguages = 4;

  static uint32_t key(uint32_t table, uint32_t id) { return table << 16 | id; }

  // The process-wide container, made closed on the first call (under
  // globalMutex); it lives until the process exits. reset_process_state
  // closes it and empties its tables.
  static ResourceFile& instance();

  ResourceFile();
  ~ResourceFile();
  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;

  // The file the container is read from.
  GFile& file() { return m_file; }

  // What the renderer does on loading: closes the container, opens the path
  // read-only, opens the index accepting any version and selects the
  // default language. The first failing status is the result.
  Status open(const char16_t* path);
  // Closes the index and the file and clears the language selection.
  void close();

  // Reads the header and the keys of the container in file into memory:
  // 0x40000007 for a bad magic, 0x40000008 when the version is not
  // expected_version (any version is taken with kAnyVersion), 0x4000001C
  // when the file is shorter than its keys; file errors as they come. Any
  // earlier index is closed first, and a failure leaves the index closed.
  // The file must stay open while the index is used.
  Status open_index(GFile* file, uint32_t expected_version);
  // Forgets the file and the item count and frees the keys.
  void close_index();
  bool index_open() const { return m_index.file != nullptr; }
  uint32_t item_count() const { return m_index.count; }
  uint32_t version() const;
  // The k-th key (k < item_count()).
  uint32_t key_at(uint32_t k) const;

  // Offset and size of the item stored under key: 0x40000009 when there is
  // no such key (or no index), 0x4000001C when the item runs past the end
  // of the file; file errors as they come.
  Status locate(uint32_t key, uint32_t* offset, uint32_t* size);
  // The item's bytes into block (an item of size 0 leaves it empty). On
  // failure the block is left empty and the status returned.
  Status read_item(uint32_t key, MemBlock& block);
  // count bytes at offset into buffer (the key is not used).
  Status read_bytes(uint32_t key, uint32_t offset, void* buffer, uint32_t count);

  // Reads the language list and selects the tables whose names match the
  // language (language_matches; null is the default language), the last
  // match first, at most kMaxLanguages of them (with more matches the
  // last four are kept). A failing read, or a list that runs past its
  // item (0x4000001C), leaves the selection unchanged.
  Status select_languages(const char* language);
  uint32_t selected_count() const { return m_selected_count; }
  // The i-th selected table (i < selected_count()).
  uint32_t selected_table(uint32_t i) const { return i < m_selected_count ? m_selected[i] : 0; }

  // The item id from the first selected table that holds it, into block:
  // 0x40000009 without an open index or when no selected table holds it;
  // 0 with the block untouched when no table is selected. A read failure
  // ends the search with its status.
  Status find(uint32_t id, MemBlock& block);

  // Reads the multi-part item id: its part count comes from the part
  // directory, part j is item id + j of the first selected table that holds
  // it. The block gets a directory of one ResourcePart per part followed
  // by the parts' bytes, each part rounded up to a multiple of 4 bytes (with
  // zero bytes) when align4 is set. *part_count (may be null) receives the
  // number of parts, 0 on failure. 0x40000009 without an open index, when
  // the directory has no record for the item or when a part is missing;
  // 0x4000001C when the directory or the parts claim bytes the file does
  // not hold. On failure the block is left empty.
  Status read_parts(uint32_t id, MemBlock& block, bool align4, uint16_t* part_count = nullptr);

  // Records of item pointers that the renderer's resource loading fills
  // (the point-of-interest images); emptied with the container.
  GVector<ResourcePart>& records() { return m_records; }
  // The block the renderer's resource loading reads multi-part item 29
  // into; the point-of-interest icon store reads its directory later.
  MemBlock& parts_block() { return m_parts; }

  // Back to the state after construction: closed, nothing selected, the
  // records and the parts block emptied.
  void reset();

 private:
  struct Index {
    GFile* file = nullptr;
    uint32_t count = 0;
    uint32_t file_size = 0;
    uint8_t* header = nullptr;  // header and keys, kHeaderBytes + 4 x count
  };
  struct Located {
    uint32_t offset;
    uint32_t size;
  };

  Status locate_part(uint32_t id, Located* out);

  GFile m_file;
  Index m_index;
  uint8_t m_selected[kMaxLanguages] = {};
  uint32_t m_selected_count = 0;
  GVector<ResourcePart> m_records;
  MemBlock m_parts;
};

}  // namespace zcore

/*
 * Reads items from a container file by 32-bit key. Opening the index loads the header and the
 * sorted keys into memory; a lookup searches those keys, reads the matching record from the file
 * and then the item's bytes. Selecting languages stores up to four table numbers, and lookups by
 * item id try these tables in order. The index must be open before the languages are selected,
 * because their list is itself an item. Lookups move the position of the shared file, so each read
 * seeks first.
 */
#include "common/resources/ResourceFile.h"

#include <cstring>
#include <memory>

#include "common/core/Assert.h"
#include "common/containers/BinarySearch.h"
#include "common/memory/Mem.h"
#include "common/threads/Mutex.h"
#include "common/core/ProcessState.h"

namespace zcore {
namespace {

// Takes the last byte first, so the bytes 34 12 give 0x1234 whatever the host's byte order or the
// alignment of p. A count above 4 would shift the upper bytes out.
uint32_t load_le(const uint8_t* p, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// The wanted key is a native integer, the stored one little-endian bytes. The keys are compared,
// not subtracted, because a difference of two 32-bit values may not fit in an int.
int compare_keys(const void* key, const void* element) {
  const uint32_t wanted = *static_cast<const uint32_t*>(key);
  const uint32_t stored = load_le(static_cast<const uint8_t*>(element), 4);
  if (stored > wanted) return -1;
  if (stored < wanted) return 1;
  return 0;
}

std::unique_ptr<ResourceFile>& shared_instance() {
  static std::unique_ptr<ResourceFile> instance;  // destroyed at process exit
  return instance;
}

// Registers the hook during static initialisation. The hook resets the container only if one
// exists and does not create it.
[[maybe_unused]] const bool registered = [] {
  register_process_reset("resource container", [] {
    MutexLock lock(&globalMutex());
    if (shared_instance()) shared_instance()->reset();
  });
  return true;
}();

}  // namespace

Status language_matches(const char* name, const char* language) {
  if (!name) name = "";
  if (!language) language = "";
  const size_t n = std::strlen(name);
  if (std::strncmp(language, name, n) != 0) return kLanguageMismatch;
  // The n bytes before this matched, so language[n] is at most the terminating NUL and can be
  // read.
  if (n == 0 || language[n] == '\0' || language[n] == '_') return kOk;
  return kLanguageMismatch;
}

// The lock covers only the creation; it is released on return, so it does not protect later use of
// the container.
ResourceFile& ResourceFile::instance() {
  MutexLock lock(&globalMutex());
  std::unique_ptr<ResourceFile>& instance = shared_instance();
  if (!instance) instance = std::make_unique<ResourceFile>();
  return *instance;
}

ResourceFile::ResourceFile() = default;

ResourceFile::~ResourceFile() { close_index(); }

Status ResourceFile::open(const char16_t* path) {
  close();
  Status s = m_file.open(path, GFile::kOpenReadOnly);
  if (s == kOk) s = open_index(&m_file, kAnyVersion);
  if (s == kOk) s = select_languages(nullptr);
  return s;
}

void ResourceFile::close() {
  // The index may refer to a file handed to open_index by a caller; that file stays open, as only
  // m_file is closed below.
  close_index();
  m_selected_count = 0;
  m_file.close();
}

void ResourceFile::reset() {
  close();
  m_records.clear();
  m_parts.reset();
}

Status ResourceFile::open_index(GFile* file, uint32_t expected_version) {
  ZCORE_CHECK(file != nullptr, "file", "src/common/ResourceFile", 78);
  close_index();
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t count = 0;
  uint32_t file_size = 0;
  Status s = file->seek(0, 0);
  if (s == kOk) s = file->read_u32(&magic);
  if (s == kOk && magic != kMagic) s = kBadMagic;
  if (s == kOk) s = file->read_u32(&version);
  if (s == kOk && expected_version != kAnyVersion && version != expected_version) s = kBadVersion;
  if (s == kOk) s = file->read_u32(&count);
  if (s == kOk) s = file->size(&file_size);
  if (s != kOk) return s;

  // The keys must lie in the file before their copy is allocated.
  const uint64_t bytes = kHeaderBytes + uint64_t{4} * count;
  // The sum is taken in 64 bits: a count of 0xFFFFFFFF needs 17,179,869,192 bytes, which would
  // wrap to 8 in 32 bits.
  if (bytes > file_size) return kEndOfFile;
  uint8_t* header = nullptr;
  s = mem_alloc(static_cast<size_t>(bytes), &header);
  // Reads the header a second time, together with the keys, so that version() finds its field at
  // byte 4 of the copy.
  if (s == kOk) s = file->seek(0, 0);
  if (s == kOk) s = file->read(header, static_cast<uint32_t>(bytes));
  if (s != kOk) {
    mem_free(&header);
    return s;
  }
  // Filled in only after every read has succeeded, so index_open() implies that the keys are in
  // memory.
  m_index.file = file;
  m_index.count = count;
  m_index.file_size = file_size;
  m_index.header = header;
  return kOk;
}

void ResourceFile::close_index() {
  mem_free(&m_index.header);
  // Clearing the file pointer is what makes index_open() false and later lookups answer kNotFound.
  m_index = Index{};
}

uint32_t ResourceFile::version() const { return m_index.header ? load_le(m_index.header + 4, 4) : 0; }

uint32_t ResourceFile::key_at(uint32_t k) const {
  ZCORE_CHECK(k < m_index.count, "k < count", "src/common/ResourceFile", 121);
  return load_le(m_index.header + kHeaderBytes + 4 * k, 4);
}

Status ResourceFile::locate(uint32_t key, uint32_t* offset, uint32_t* size) {
  *offset = 0;
  *size = 0;
  if (!index_open()) return kNotFound;
  const uint8_t* keys = m_index.header + kHeaderBytes;
  const void* hit = binary_search(&key, keys, m_index.count, 4, compare_keys);
  if (!hit) return kNotFound;
  // The byte distance divided by 4 is the key's rank, which is also the rank of its record. With 3
  // keys the records start at 12 + 12 = 24, so rank 2 is read at 24 + 2 * 6 = 36.
  const uint32_t k = static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - keys) / 4;
  // The keys lie in the file, so this position fits in 32 bits.
  const uint64_t position = kHeaderBytes + uint64_t{4} * m_index.count + uint64_t{kRecordBytes} * k;
  if (position > 0xFFFFFFFFu) return kEndOfFile;
  uint8_t record[kRecordBytes];
  Status s = m_index.file->seek(static_cast<uint32_t>(position), 0);
  if (s == kOk) s = m_index.file->read(record, kRecordBytes);
  if (s != kOk) return s;
  const uint32_t item_offset = load_le(record, 3);
  const uint32_t item_size = load_le(record + 3, 3);
  // The outputs are set only after this check, so a failure leaves both at 0.
  if (uint64_t{item_offset} + item_size > m_index.file_size) return kEndOfFile;
  *offset = item_offset;
  *size = item_size;
  return kOk;
}

Status ResourceFile::read_item(uint32_t key, MemBlock& block) {
  block.reset();
  uint32_t offset = 0;
  uint32_t size = 0;
  Status s = locate(key, &offset, &size);
  if (s != kOk || size == 0) return s;
  uint8_t* data = nullptr;
  s = m_index.file->seek(offset, 0);
  if (s == kOk) s = mem_alloc(size, &data);
  if (s == kOk) s = m_index.file->read(data, size);
  if (s != kOk) {
    mem_free(&data);
    return s;
  }
  // The block takes ownership of the buffer here; until then each failure has to free it.
  block.reset(data, size);
  return kOk;
}

Status ResourceFile::read_bytes(uint32_t /*key*/, uint32_t offset, void* buffer, uint32_t count) {
  if (!index_open()) return kNotFound;
  Status s = m_index.file->seek(offset, 0);
  if (s == kOk && count > 0) s = m_index.file->read(buffer, count);
  return s;
}

Status ResourceFile::select_languages(const char* language) {
  MemBlock list;
  Status s = read_item(key(0, kLanguageListKey), list);
  if (s != kOk) return s;
  const uint8_t* p = list.data();
  const uint8_t* end = p + list.size();
  if (p == end) return kEndOfFile;
  const uint32_t names = *p++;
  // Collected in a local array and copied to the member at the end, so a damaged list does not
  // disturb the current selection.
  uint8_t selected[kMaxLanguages] = {};
  uint32_t count = 0;
  for (uint32_t i = 1; i <= names; ++i) {
    // The search is bounded by the item's end, so a name is compared only once its NUL is known to
    // exist. If the count promises more names than there are, the remaining length is 0 and
    // nothing is found.
    const auto* nul = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
    if (!nul) return kEndOfFile;
    if (language_matches(reinterpret_cast<const char*>(p), language) == kOk) {
      // The newest match goes first; beyond four the oldest drops out.
      std::memmove(selected + 1, selected, kMaxLanguages - 1);
      // Numbering starts at 1 because table 0 holds the container's own lists. Matches in tables
      // 1, 2, 3, 5 and 7 end up as 7, 5, 3, 2. The count is one byte, so i fits.
      selected[0] = static_cast<uint8_t>(i);
      if (count < kMaxLanguages) ++count;
    }
    p = nul + 1;
  }
  std::memcpy(m_selected, selected, sizeof m_selected);
  m_selected_count = count;
  return kOk;
}

Status ResourceFile::find(uint32_t id, MemBlock& block) {
  if (!index_open()) return kNotFound;
  if (m_selected_count == 0) return kOk;
  Status s = kNotFound;
  for (uint32_t i = 0; i < m_selected_count; ++i) {
    // An item of size 0 counts as found: the search ends with an empty block and kOk.
    s = read_item(key(m_selected[i], id), block);
    if (s != kNotFound) break;
  }
  return s;
}

// With no table selected the loop does not run and the answer is kNotFound, whereas find() answers
// kOk in that case.
Status ResourceFile::locate_part(uint32_t id, Located* out) {
  for (uint32_t i = 0; i < m_selected_count; ++i) {
    const Status s = locate(key(m_selected[i], id), &out->offset, &out->size);
    if (s != kNotFound) return s;
  }
  return kNotFound;
}

Status ResourceFile::read_parts(uint32_t id, MemBlock& block, bool align4, uint16_t* part_count) {
  block.reset();
  if (part_count) *part_count = 0;
  if (!index_open()) return kNotFound;

  // The part directory: a 16-bit count, then records of a 24-bit item id
  // and a 16-bit part count.
  MemBlock directory;
  Status s = read_item(key(0, kPartDirectoryKey), directory);
  if (s != kOk) return s;
  if (directory.size() < 2) return kEndOfFile;
  const uint8_t* d = directory.data();
  const uint32_t records = load_le(d, 2);
  if (2 + uint64_t{5} * records > directory.size()) return kEndOfFile;
  // Folds bits 27 to 31 of the id into bits 19 to 23 to compare with the 24-bit stored ids:
  // 0x08000005 becomes 0x80005, while 29 stays 29. The parts themselves are looked up with the
  // unfolded id.
  const uint32_t wanted = (((id >> 8) & 0xF80000) | id) & 0x7FFFFFF;
  uint32_t parts = 0;
  bool listed = false;
  for (uint32_t r = 0; r < records && !listed; ++r) {
    const uint8_t* record = d + 2 + 5 * r;
    if (load_le(record, 3) == wanted) {
      parts = load_le(record + 3, 2);
      listed = true;
    }
  }
  if (!listed) return kNotFound;

  // Pass 1: where every part lies, and the bytes they need together.
  GVector<Located> located;
  if (located.resize(parts) != 0) return kOutOfMemory;
  uint64_t stored = 0;
  uint64_t total = 0;
  for (uint32_t j = 0; j < parts; ++j) {
    s = locate_part(id + j, &located[j]);
    if (s != kOk) return s;
    stored += located[j].size;
    // Rounds up to a multiple of 4: 5 bytes take 8, and 8 stay 8.
    total += align4 ? (uint64_t{located[j].size} + 3) & ~uint64_t{3} : located[j].size;
  }
  // Parts that claim more bytes than the file holds are refused before the
  // allocation.
  if (stored > m_index.file_size) return kEndOfFile;
  // On a 64-bit platform an entry has 16 bytes, so two aligned parts of 5 and 8 bytes need 32 + 16
  // = 48.
  const uint64_t bytes = uint64_t{sizeof(ResourcePart)} * parts + total;
  if (bytes > 0xFFFFFFFFu) return kOutOfMemory;

  uint8_t* data = nullptr;
  s = mem_alloc(static_cast<size_t>(bytes), &data);
  if (s != kOk) return s;

  // Pass 2: the parts behind the directory, each at its rounded place.
  auto* entries = reinterpret_cast<ResourcePart*>(data);
  uint64_t position = uint64_t{sizeof(ResourcePart)} * parts;
  for (uint32_t j = 0; j < parts && s == kOk; ++j) {
    const Located& part = located[j];
    uint8_t* target = data + position;
    const uint64_t room = align4 ? (uint64_t{part.size} + 3) & ~uint64_t{3} : part.size;
    s = m_index.file->seek(part.offset, 0);
    if (s == kOk && part.size > 0) s = m_index.file->read(target, part.size);
    // Clears the 0 to 3 padding bytes, as mem_alloc's buffer is otherwise filled only by the
    // reads.
    std::memset(target + part.size, 0, static_cast<size_t>(room - part.size));
    // The entry holds an absolute address inside this allocation, so it is valid only until the
    // data is freed; moving the bytes elsewhere would break it.
    entries[j] = ResourcePart{target, part.size, 0};
    position += room;
  }
  if (s != kOk) {
    mem_free(&data);
    return s;
  }
  block.reset(data, static_cast<uint32_t>(bytes));
  // The count came from a 16-bit field, so the cast loses nothing.
  if (part_count) *part_count = static_cast<uint16_t>(parts);
  return kOk;
}

}  // namespace zcore

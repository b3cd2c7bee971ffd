/*
 * Manages the lifetime of a node record: its memory charge, its reference to a shared file and the
 * package bodies its entries point at. The reader fills the fields and loads bodies; this code
 * finds entries through the mask and releases bodies again. Use counts decide what may be freed
 * early, while destruction releases everything regardless of them.
 */
#include "mapdata/container/GQNodeRecord.h"

#include <bit>

#include "common/memory/Mem.h"
#include "mapdata/container/GFileRef.h"
#include "mapdata/store/GMemoryCounter.h"

namespace zcore {

void* GQNodeRecord::operator new(size_t size, const std::nothrow_t&) noexcept {
  void* p = nullptr;
  mem_alloc_raw(size, &p);
  return p;
}

void GQNodeRecord::operator delete(void* p) noexcept { mem_free_raw(&p); }

void GQNodeRecord::operator delete(void* p, const std::nothrow_t&) noexcept { mem_free_raw(&p); }

GQNodeRecord::GQNodeRecord(GFile* file, uint32_t file_id, GMemoryCounter* counter)
    : m_file(file), m_file_id(file_id), m_counter(counter) {
  m_account_bytes = sizeof(GQNodeRecord);
  if (m_counter) m_counter->add(m_account_bytes);
  if (file_id != 0) {
    // Yields null for a file that is not shared, and then no reference is taken.
    m_shared = dynamic_cast<GFileRef*>(file);
    if (m_shared) m_shared->add_reference();
  }
  const uint32_t absent = file_id != 0 ? kAbsentChild : 0;
  for (uint32_t& c : m_children) c = absent;
}

GQNodeRecord::~GQNodeRecord() {
  // Bodies go before the entry array, because release_body reads the entries.
  for (uint32_t i = 0; i < m_entry_count; ++i) release_body(m_entries[i]);
  mem_free(&m_entries);
  if (m_counter) m_counter->subtract(m_account_bytes);
  if (m_shared) m_shared->remove_reference();
}

GFileRef* GQNodeRecord::detach_file() {
  GFileRef* shared = m_shared;
  if (!shared) return nullptr;
  // The count is left unchanged: the caller now owes the remove_reference that the destructor will
  // skip.
  m_shared = nullptr;
  m_file = nullptr;
  return shared;
}

void GQNodeRecord::attach_file(GFileRef* file) {
  if (m_shared) m_shared->remove_reference();
  m_shared = file;
  m_file = file;
}

uint32_t GQNodeRecord::package_index(uint32_t id) const {
  if (id > kPackageLimit) id = kPackageLimit;
  uint32_t index = 0;
  for (uint32_t w = 0; w < (id >> 5); ++w) index += std::popcount(m_mask[w]);
  // With packages 0, 1, 3, 32 and 37 present, id 37 gives 3 from word 0 plus 1 bit below bit 5 of
  // word 1: index 4.
  if (id & 31) index += std::popcount(m_mask[id >> 5] & ((1u << (id & 31)) - 1));
  return index;
}

GPackageEntry* GQNodeRecord::find_entry(uint32_t id) {
  if (!m_has_package_array || !has_package(id)) return nullptr;
  const uint32_t index = package_index(id);
  return index < m_entry_count ? &m_entries[index] : nullptr;
}

void GQNodeRecord::set_memory_bodies(const uint8_t* base, uint32_t size) {
  m_memory_base = base;
  m_memory_size = base ? size : 0;
}

bool GQNodeRecord::has_package_in_use() const {
  for (uint32_t i = 0; i < m_entry_count; ++i) {
    if (m_entries[i].data && m_entries[i].use_count > 0) return true;
  }
  return false;
}

void GQNodeRecord::free_unused_packages() {
  for (uint32_t i = 0; i < m_entry_count; ++i) {
    if (m_entries[i].use_count == 0) release_body(m_entries[i]);
  }
}

void GQNodeRecord::release_body(GPackageEntry& entry) {
  if (!entry.data) return;
  if (entry.borrowed) {
    // Borrowed bytes belong to another buffer and were not charged by load_package, so only the
    // pointer is dropped. A null pointer makes the next load fetch the body again.
    entry.data = nullptr;
  } else {
    mem_free(&entry.data);
    if (m_counter) m_counter->subtract(entry.size);
  }
  entry.borrowed = 0;
  entry.use_count = 0;
}

}  // namespace zcore

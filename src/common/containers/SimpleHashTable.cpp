#include "common/containers/SimpleHashTable.h"

#include <atomic>
#include <cstring>

#include "common/memory/Mem.h"
#include "common/core/ProcessState.h"

namespace zcore {
namespace {

// splitmix64: a small generator with good bits from any seed.
uint64_t next_random(uint64_t& state) {
  state += 0x9E3779B97F4A7C15u;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// Every table seeds its generator from the next number of one process-wide
// sequence: masks differ between tables and between growths, and a test that
// resets the process state sees the same masks every run.
std::atomic<uint64_t>& seed_sequence() {
  static std::atomic<uint64_t> sequence{0};
  return sequence;
}

[[maybe_unused]] const bool registered = [] {
  register_process_reset("hash table seeds", [] { seed_sequence().store(0); });
  return true;
}();

uint64_t next_table_seed() {
  uint64_t n = seed_sequence().fetch_add(1);
  return next_random(n);
}

// Largest log2 of a bucket count; the count must fit 32 bits.
constexpr uint32_t kMaxLog2 = 31;

Status alloc_buckets(uint32_t log2, SimpleHashTable::Entry*** slot) {
  const size_t bytes = (size_t{1} << log2) * sizeof(SimpleHashTable::Entry*);
  if (mem_alloc(bytes, slot) != kOk) return kOutOfMemory;
  std::memset(static_cast<void*>(*slot), 0, bytes);
  return kOk;
}

}  // namespace

SimpleHashTable::SimpleHashTable(Buckets buckets) : m_buckets_by(buckets), m_random(next_table_seed()) {}

SimpleHashTable::SimpleHashTable(uint32_t requested, Buckets buckets) : SimpleHashTable(buckets) { init(requested); }

SimpleHashTable::~SimpleHashTable() {
  if (m_owns_entries) drop_entries(true);
  mem_free(&m_buckets);
}

void SimpleHashTable::init(uint32_t requested) {
  drop_entries(m_owns_entries);
  mem_free(&m_buckets);
  uint32_t log2 = 0;
  while (log2 < kMaxLog2 && (requested >> (log2 + 1)) != 0) ++log2;
  if (alloc_buckets(log2, &m_buckets) != kOk) log2 = 0;  // the spare bucket serves
  m_log2 = log2;
  m_count = 0;
  m_owns_entries = true;
  choose_mask_and_mode();
}

void SimpleHashTable::choose_mask_and_mode() {
  m_mask = m_log2 == 0 ? 0 : static_cast<uint32_t>(next_random(m_random) >> (64 - m_log2));
  if (m_log2 >= 17)
    m_mode = 0;
  else if (m_log2 >= 13)
    m_mode = 3;
  else if (m_log2 >= 9)
    m_mode = 2;
  else
    m_mode = 1;
}

void SimpleHashTable::insert(Entry* entry) {
  Entry*& head = buckets()[bucket_of(entry->key())];
  entry->m_next = head;
  head = entry;
  ++m_count;
  if (uint64_t{m_count} * 4 > uint64_t{bucket_count()} * 3) grow();
}

void SimpleHashTable::grow() {
  if (m_log2 >= kMaxLog2) return;
  Entry** fresh = nullptr;
  if (alloc_buckets(m_log2 + 1, &fresh) != kOk) return;  // keep working at this size
  Entry** old = buckets();
  const uint32_t old_count = bucket_count();
  m_buckets = fresh;
  ++m_log2;
  choose_mask_and_mode();
  for (uint32_t b = 0; b < old_count; ++b) {
    // Reverse the chain, then push each entry onto the front of its new
    // chain: entries that share a new chain keep their order, so equal keys
    // stay newest first.
    Entry* reversed = nullptr;
    for (Entry* e = old[b]; e;) {
      Entry* next = e->m_next;
      e->m_next = reversed;
      reversed = e;
      e = next;
    }
    for (Entry* e = reversed; e;) {
      Entry* next = e->m_next;
      Entry*& head = m_buckets[bucket_of(e->key())];
      e->m_next = head;
      head = e;
      e = next;
    }
  }
  if (old == &m_spare_bucket)
    m_spare_bucket = nullptr;
  else
    mem_free(&old);
}

SimpleHashTable::Entry* SimpleHashTable::remove(Key key) {
  for (Entry** link = &buckets()[bucket_of(key)]; *link; link = &(*link)->m_next) {
    Entry* e = *link;
    if (e->key_lo == key.lo && e->key_hi == key.hi) {
      *link = e->m_next;
      e->m_next = nullptr;
      --m_count;
      return e;
    }
  }
  return nullptr;
}

void SimpleHashTable::for_each(void (*fn)(Entry* entry, void* argument), void* argument) {
  const uint32_t n = bucket_count();
  for (uint32_t b = 0; b < n; ++b) {
    for (Entry* e = buckets()[b]; e;) {
      Entry* next = e->m_next;
      fn(e, argument);
      e = next;
    }
  }
}

SimpleHashTable::Entry* SimpleHashTable::next(Iterator& it) const {
  Entry* e = it.entry;
  while (!e) {
    if (it.bucket >= bucket_count()) return nullptr;
    e = buckets()[it.bucket++];
  }
  it.entry = e->m_next;
  return e;
}

void SimpleHashTable::delete_entries() { drop_entries(true); }

void SimpleHashTable::drop_entries(bool destroy) {
  const uint32_t n = bucket_count();
  Entry** chains = buckets();
  if (destroy) {
    for (uint32_t b = 0; b < n; ++b) {
      for (Entry* e = chains[b]; e;) {
        Entry* next = e->m_next;
        delete e;
        e = next;
      }
    }
  }
  std::memset(static_cast<void*>(chains), 0, n * sizeof(Entry*));
  m_count = 0;
}

}  // namespace zcore

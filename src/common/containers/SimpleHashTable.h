#pragma once
// The engine's hash table: intrusive and chained, keyed by two 32-bit words.
// Entries derive from SimpleHashTable::Entry, so inserting allocates nothing.
// Bucket counts are powers of two; the bucket of a key is an XOR fold of its
// words (the fold chosen by the table size) masked to the table and XORed
// with a per-table random mask. A table made with mixed keys spreads them
// instead: the fold puts keys that differ in a few low bits of both words
// (neighbouring qnrs, element ids) into a handful of buckets, so tables
// keyed by qnr or element id on hot paths mix. There a key picks a group of
// 8 buckets by the top bits of a multiplicative mix of its words (less the
// lowest 3 bits), and its lowest 3 bits pick the bucket in the group, so
// that neighbouring keys share a cache line of buckets. The table doubles
// when it is three quarters full and never shrinks. It has no lock: owners
// guard shared tables.
#include <cstdint>

namespace zcore {

class SimpleHashTable {
 public:
  struct Key {
    uint32_t lo;
    uint32_t hi;
    bool operator==(const Key&) const = default;
  };

  class Entry {
   public:
    Entry(uint32_t lo, uint32_t hi) : key_lo(lo), key_hi(hi) {}
    explicit Entry(Key key) : key_lo(key.lo), key_hi(key.hi) {}
    // A copy has the key but belongs to no chain.
    Entry(const Entry& other) : key_lo(other.key_lo), key_hi(other.key_hi) {}
    Entry& operator=(const Entry& other) {
      key_lo = other.key_lo;
      key_hi = other.key_hi;
      return *this;
    }
    virtual ~Entry() = default;

    Key key() const { return {key_lo, key_hi}; }

    // Change the key only while the entry is in no table.
    uint32_t key_lo;
    uint32_t key_hi;

   private:
    friend class SimpleHashTable;
    Entry* m_next = nullptr;
  };

  // Position of a walk over the entries: bucket by bucket, along each chain.
  struct Iterator {
    uint32_t bucket = 0;
    Entry* entry = nullptr;
  };

  // How a key picks its bucket.
  enum class Buckets : uint8_t {
    kFolded,  // the XOR fold of the key's words
    kMixed,   // a group by a multiplicative mix of both words, in it the lowest bits
  };

  // Until init the table has one bucket and no mask; it works, only slowly.
  explicit SimpleHashTable(Buckets buckets = Buckets::kFolded);
  explicit SimpleHashTable(uint32_t requested, Buckets buckets = Buckets::kFolded);
  // Deletes the remaining entries when the table owns them.
  ~SimpleHashTable();
  SimpleHashTable(const SimpleHashTable&) = delete;
  SimpleHashTable& operator=(const SimpleHashTable&) = delete;

  // Makes floor(log2(requested)) buckets (one below 2), empty; the table
  // then owns its entries. Entries of a table in use are dropped first
  // (deleted when owned). When the heap refuses, the table works with one
  // bucket and grows later.
  void init(uint32_t requested);

  // Puts the entry at the front of its chain, so that among equal keys the
  // newest is found first; then doubles the table past three quarters load.
  void insert(Entry* entry);
  // The newest entry with both key words equal, null when absent.
  Entry* find(Key key) const;
  // Unlinks the newest entry with that key and returns it (now the caller's),
  // null when absent.
  Entry* remove(Key key);

  // Calls fn for every entry; fn may delete the entry it is given.
  void for_each(void (*fn)(Entry* entry, void* argument), void* argument);
  template <class F>
  void for_each(F fn) {
    for_each([](Entry* e, void* f) { (*static_cast<F*>(f))(e); }, &fn);
  }
  // The entry after the iterator, in for_each order; null at the end. The
  // returned entry may be removed or deleted; a growth ends the walk's
  // validity.
  Entry* next(Iterator& it) const;

  // Deletes every entry (owned or not) and empties the buckets.
  void delete_entries();

  // Whether the destructor deletes the remaining entries (set by init).
  bool owns_entries() const { return m_owns_entries; }
  void set_owns_entries(bool owns) { m_owns_entries = owns; }

  uint32_t size() const { return m_count; }
  uint32_t bucket_count() const { return uint32_t{1} << m_log2; }
  uint32_t log2_buckets() const { return m_log2; }
  uint32_t mask() const { return m_mask; }
  // 1 below 2^9 buckets, 2 up to 2^12, 3 up to 2^16, 0 above (folded keys).
  uint32_t hash_mode() const { return m_mode; }
  Buckets buckets_by() const { return m_buckets_by; }
  // The bucket that holds a key.
  uint32_t bucket_of(Key key) const;

 private:
  Entry** buckets() { return m_buckets ? m_buckets : &m_spare_bucket; }
  Entry* const* buckets() const { return m_buckets ? m_buckets : &m_spare_bucket; }
  void choose_mask_and_mode();
  void grow();
  void drop_entries(bool destroy);

  // Mixed keys: log2 of the buckets of a group that keeps the key's lowest
  // bits in order (8 bucket pointers, a 64-byte cache line).
  static constexpr uint32_t kGroupLog2 = 3;

  Entry** m_buckets = nullptr;    // heap array of 2^m_log2 chains, or null
  Entry* m_spare_bucket = nullptr;  // the only chain while m_buckets is null
  uint32_t m_count = 0;
  uint32_t m_mask = 0;
  uint32_t m_log2 = 0;
  uint32_t m_mode = 1;
  bool m_owns_entries = true;
  Buckets m_buckets_by = Buckets::kFolded;
  uint64_t m_random;  // the table's own generator of mask bits
};

// Inline: tables keyed by element id and qnr sit on the route search's
// hottest paths.
inline uint32_t SimpleHashTable::bucket_of(Key key) const {
  if (m_buckets_by == Buckets::kMixed) {
    // Keys that differ only in the 3 lowest bits (neighbouring columns,
    // consecutive element indexes) share a group of 8 buckets, one cache
    // line, in order: lookups in key order stay in cache. The group is the
    // top bits of a Fibonacci mix of the other bits of both words, so every
    // bit reaches it.
    if (m_log2 <= kGroupLog2) {
      const uint64_t mixed = (uint64_t{key.hi} << 32 | key.lo) * 0x9E3779B97F4A7C15u;
      return m_log2 == 0 ? 0 : static_cast<uint32_t>(mixed >> (64 - m_log2)) ^ m_mask;
    }
    const uint64_t mixed = (uint64_t{key.hi} << 32 | (key.lo >> kGroupLog2)) * 0x9E3779B97F4A7C15u;
    const uint32_t group = static_cast<uint32_t>(mixed >> (64 - (m_log2 - kGroupLog2)));
    return ((group << kGroupLog2) | (key.lo & ((1u << kGroupLog2) - 1))) ^ (m_mask & ~((1u << kGroupLog2) - 1));
  }
  uint32_t x = key.lo ^ key.hi;
  const uint32_t m = bucket_count() - 1;
  switch (m_mode) {
    case 1: {
      const uint32_t a = (x >> 8) ^ x;
      const uint32_t b = (a >> 8) ^ x;
      const uint32_t c = (b >> 8) ^ x;
      return (c & m) ^ m_mask;
    }
    case 2: {
      const uint32_t a = (x >> 12) ^ x;
      const uint32_t b = (a >> 12) ^ x;
      return (b & m) ^ m_mask;
    }
    case 3:
      return (((x >> 16) ^ x) & m) ^ m_mask;
    default: {
      for (uint32_t y = x >> m_log2; y != 0; y >>= m_log2) x ^= y;
      return (x & m) ^ m_mask;
    }
  }
}

inline SimpleHashTable::Entry* SimpleHashTable::find(Key key) const {
  for (Entry* e = buckets()[bucket_of(key)]; e; e = e->m_next)
    if (e->key_lo == key.lo && e->key_hi == key.hi) return e;
  return nullptr;
}

}  // namespace zcore

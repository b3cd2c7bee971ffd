#pragma once
// A binary min-heap of signed 32-bit keys stored in pages of 1024 entries,
// for the searches. Position 0 is the root and has the single child 1; every
// position i >= 1 has the children 2i and 2i + 1. In handle mode an entry
// carries a pointer to its item's PQData, whose position the heap keeps up to
// date; in value mode it carries two 32-bit words.
//
// Positions are 32-bit, so a heap holds up to its capacity (less one: the
// push that reaches the capacity discards the entry that ends in the last
// position). The page table grows with the heap; pages stay allocated as the
// heap shrinks, with one spare page above the last one in use.
#include <cstdint>

#include "routing/containers/PQData.h"

namespace zcore {

class GPagedHeap {
 public:
  enum Mode : uint8_t { kHandleMode = 0, kValueMode = 1 };
  static constexpr uint32_t kPageEntries = 1024;
  static constexpr int32_t kEmptyKey = 0x7FFFFFFF;
  // What push answers when a page or the page table cannot be allocated.
  static constexpr uint32_t kPushFailed = 0xFFFFFFFF;

  struct Value {
    uint32_t first = 0;
    uint32_t second = 0;
  };

  GPagedHeap(Mode mode, uint32_t capacity);
  // Frees every page and the table; the items are not touched.
  ~GPagedHeap();
  GPagedHeap(const GPagedHeap&) = delete;
  GPagedHeap& operator=(const GPagedHeap&) = delete;

  // Handle mode: inserts the item with that key and answers the count after
  // the insertion (kPushFailed when memory runs out: nothing changed).
  uint32_t push(int32_t key, PQData* handle);
  // Value mode: the same with a value pair.
  uint32_t push(int32_t key, uint32_t first, uint32_t second);

  // Removes the minimum and answers its key; kEmptyKey with a null handle
  // (or a zero value pair) when the heap is empty. A popped handle is in no
  // heap afterwards.
  int32_t pop(PQData** handle);
  int32_t pop(Value* value);

  // The key at the handle's position; kEmptyKey when that position is not
  // below the count (the item is in no heap).
  int32_t key_of(const PQData* handle) const;

  // Handle mode only: gives the item in the heap a new key, moving its
  // entry up (or down, when the key is larger, so the heap stays ordered).
  // An item in no heap, and any call in value mode, changes nothing.
  void decrease_key(int32_t key, PQData* handle);

  // The smallest key; kEmptyKey when the heap is empty.
  int32_t min_key() const { return key_at(0); }

  uint32_t count() const { return m_count; }
  uint32_t capacity() const { return m_capacity; }
  Mode mode() const { return m_mode; }
  bool empty() const { return m_count == 0; }
  // Pages held (for tests of the spare-page rule).
  uint32_t pages_held() const;
  // The handle at a position below the count (tests check positions).
  PQData* handle_at(uint32_t position) const { return entry(position).handle; }

 private:
  // 16 bytes: the key, then the handle (handle mode) or the value pair
  // (value mode) in the same 8 bytes.
  struct Words {
    uint32_t first;
    uint32_t second;
  };
  struct Entry {
    int32_t key;
    union {
      PQData* handle;
      Words value;
    };
  };
  static_assert(sizeof(PQData*) == sizeof(Words));

  Entry& entry(uint32_t p) const { return m_pages[p >> 10][p & (kPageEntries - 1)]; }
  int32_t key_at(uint32_t p) const { return p < m_count ? entry(p).key : kEmptyKey; }
  static void clear_entry(Entry& e);
  void place(uint32_t p, const Entry& e);
  void exchange(uint32_t p, uint32_t q);
  // Moves the entry at p up or down to its place, shifting the entries it
  // passes by one step each.
  bool ensure_page(uint32_t page);
  uint32_t insert(const Entry& e);
  int32_t remove_root(Entry* out);
  void move_up(uint32_t p);
  void move_down(uint32_t p);

  Entry** m_pages = nullptr;  // page table of m_table_size page pointers
  uint32_t m_table_size = 0;
  uint32_t m_count = 0;
  uint32_t m_capacity;
  Mode m_mode;
};

}  // namespace zcore

/*
 * Keeps the nodes in a ring closed by the sentinel m_phead, whose next is the first element and
 * whose prev is the last; in an empty list it is linked to itself. That makes end() an ordinary
 * position, so linking and unlinking need no special case at either end. The push and pop calls go
 * through insert and erase, which keep m_count in step with the ring.
 */
#pragma once
// The engine's doubly linked list with a sentinel node. Nodes come from
// mem_alloc; a node that cannot be allocated is a result, not an exception.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>

#include "common/core/Assert.h"
#include "common/memory/Mem.h"

namespace zcore {

template <class T>
class GList {
  struct Node {
    Node* next;
    Node* prev;
    T value;
  };
  // Mirrors the start of Node for the sentinel, which has room for a T but no constructed one;
  // end() must therefore not be dereferenced.
  struct Links {
    Node* next;
    Node* prev;
  };

 public:
  class iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    iterator() = default;
    explicit iterator(Node* n) : m_node(n) {}
    T& operator*() const { return m_node->value; }
    T* operator->() const { return &m_node->value; }
    iterator& operator++() {
      m_node = m_node->next;
      return *this;
    }
    iterator& operator--() {
      m_node = m_node->prev;
      return *this;
    }
    bool operator==(const iterator& o) const { return m_node == o.m_node; }
    bool operator!=(const iterator& o) const { return m_node != o.m_node; }

   private:
    friend class GList;
    Node* m_node = nullptr;
  };

  GList() {
    // The sentinel carries only the links; its value is never constructed.
    Links* head = nullptr;
    // On failure m_phead stays null and the list has no ring to work on; begin, end, erase and
    // clear check for that.
    if (mem_alloc(sizeof(Node), &head) == kOk) {
      m_phead = reinterpret_cast<Node*>(head);
      m_phead->next = m_phead;
      m_phead->prev = m_phead;
    }
  }
  GList(const GList&) = delete;
  GList& operator=(const GList&) = delete;
  ~GList() {
    // clear() checks for a sentinel, so a list whose constructor got no memory leaves first.
    if (!m_phead) return;
    clear();
    mem_free(&m_phead);
  }

  iterator begin() const {
    ZCORE_CHECK(m_phead, "m_phead", "src/common/GList", 466);
    return iterator(m_phead->next);
  }
  iterator end() const {
    ZCORE_CHECK(m_phead, "m_phead", "src/common/GList", 486);
    return iterator(m_phead);
  }

  T& front() const {
    ZCORE_CHECK(!empty(), "!empty( )", "src/common/GList", 576);
    return *begin();
  }
  T& back() const {
    ZCORE_CHECK(!empty(), "!empty( )", "src/common/GList", 587);
    return *--end();
  }

  bool empty() const { return m_count == 0; }
  uint32_t size() const { return m_count; }

  // Links a copy of value in front of where; a failed allocation returns before any link changes.
  Status insert(iterator where, const T& value) {
    Node* node = nullptr;
    if (mem_alloc(sizeof(Node), &node) != kOk) return kOutOfMemory;
    new (&node->value) T(value);
    Node* after = where.m_node;
    node->next = after;
    node->prev = after->prev;
    // The old predecessor is reached through after->prev, so this must come before the next line
    // overwrites it.
    after->prev->next = node;
    after->prev = node;
    ++m_count;
    return kOk;
  }

  Status push_back(const T& value) { return insert(end(), value); }

  iterator erase(iterator where) {
    ZCORE_CHECK(m_phead, "m_phead", "src/common/GList", 716);
    Node* node = where.m_node;
    // Erasing end() does nothing and answers end(), which keeps the sentinel from being freed.
    if (node == m_phead) return iterator(m_phead);
    Node* next = node->next;
    node->prev->next = next;
    next->prev = node->prev;
    node->value.~T();
    mem_free(&node);
    --m_count;
    return iterator(next);
  }

  void pop_back() {
    ZCORE_CHECK(!empty(), "!empty( )", "src/common/GList", 676);
    erase(--end());
  }
  void pop_front() {
    ZCORE_CHECK(!empty(), "!empty( )", "src/common/GList", 686);
    erase(begin());
  }

  void clear() {
    ZCORE_CHECK(m_phead, "m_phead", "src/common/GList", 759);
    if (m_count == 0) return;
    Node* node = m_phead->next;
    while (node != m_phead) {
      // Read before mem_free releases the node that holds it.
      Node* next = node->next;
      node->value.~T();
      mem_free(&node);
      node = next;
    }
    // The sentinel still points at freed nodes until the ring is closed again.
    m_phead->next = m_phead;
    m_phead->prev = m_phead;
    m_count = 0;
  }

  // For tests of the sentinel invariant.
  bool sentinel_is_self_linked() const { return m_phead && m_phead->next == m_phead && m_phead->prev == m_phead; }

 private:
  Node* m_phead = nullptr;
  uint32_t m_count = 0;
};

}  // namespace zcore

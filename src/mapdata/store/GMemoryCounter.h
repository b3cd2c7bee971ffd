#pragma once
// Bytes that the map-data store holds in memory: node records, their
// package entries, loaded package bodies and counted memory files. A reply
// sink grows on an HTTP worker thread while the host's thread reads and
// trims, so the count changes with atomic additions. It wraps like any
// 32-bit unsigned count.
#include <atomic>
#include <cstdint>

namespace zcore {

class GMemoryCounter {
 public:
  void add(uint32_t bytes) { m_bytes.fetch_add(bytes, std::memory_order_relaxed); }
  void subtract(uint32_t bytes) { m_bytes.fetch_sub(bytes, std::memory_order_relaxed); }
  uint32_t bytes() const { return m_bytes.load(std::memory_order_relaxed); }
  void reset() { m_bytes.store(0, std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> m_bytes{0};
};

}  // namespace zcore

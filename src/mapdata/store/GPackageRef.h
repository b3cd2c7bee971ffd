#pragma once
// Keeps one loaded package of a node record alive: while a reference holds
// a package entry, the entry's use count counts it, and the record cache's
// trim neither frees the bytes nor deletes the record. Use counts change
// under the owning manager's lookup mutex. The count is 16 bits: once it
// reaches 0xFFFF the entry is pinned (never freed by a trim) rather than
// wrapping to 0 under live references.
#include <cstdint>

namespace zcore {

class GMapDataManager;
struct GPackageEntry;

class GPackageRef {
 public:
  GPackageRef() = default;
  ~GPackageRef() { release(); }
  // A copy is one more use of the same entry.
  GPackageRef(const GPackageRef& other);
  GPackageRef& operator=(const GPackageRef& other);
  // A move hands the use over.
  GPackageRef(GPackageRef&& other) noexcept;
  GPackageRef& operator=(GPackageRef&& other) noexcept;

  // Holds a new entry (its use count + 1) and drops the one held before
  // (- 1); null holds nothing.
  void assign(GMapDataManager* owner, GPackageEntry* entry);
  // Drops the entry held, if any.
  void release();

  bool empty() const { return m_entry == nullptr; }
  const uint8_t* data() const;
  uint32_t size() const;
  GPackageEntry* entry() const { return m_entry; }
  GMapDataManager* owner() const { return m_owner; }

 private:
  GMapDataManager* m_owner = nullptr;
  GPackageEntry* m_entry = nullptr;
};

}  // namespace zcore

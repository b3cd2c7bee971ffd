/*
 * Owns the objects behind handles in one table of slots. A handle holds the slot's index plus one
 * in its low 20 bits and the slot's age above them; lookup compares that age with the slot's,
 * which removal changes. Freed slots are reused before the table grows. state_lock guards the
 * table and is recursive, because these functions call each other and are also called with it
 * held.
 */
#include <algorithm>

#include "zwin/Objects.h"

namespace zwin {
namespace {

constexpr uintptr_t kSlotBits = 20;
constexpr uintptr_t kSlotMask = (uintptr_t{1} << kSlotBits) - 1;

struct Slot {
  uint32_t age = 1;
  std::unique_ptr<Object> object;
  uint64_t order = 0;
};

std::vector<Slot>& slots() {
  static std::vector<Slot> table;
  return table;
}
std::vector<size_t>& free_slots() {
  static std::vector<size_t> list;
  return list;
}
uint64_t g_order = 0;

}  // namespace

std::recursive_mutex& state_lock() {
  static std::recursive_mutex lock;
  return lock;
}

HANDLE add_object(std::unique_ptr<Object> object) {
  std::lock_guard<std::recursive_mutex> lock(state_lock());
  size_t index;
  if (!free_slots().empty()) {
    index = free_slots().back();
    free_slots().pop_back();
  } else {
    // The index plus one must fit the low 20 bits; one slot more would carry into the age.
    if (slots().size() >= kSlotMask) return nullptr;
    index = slots().size();
    slots().emplace_back();
  }
  // Growing the table moves the slots but not the objects, which live behind their own pointers,
  // so an Object* survives later additions.
  Slot& slot = slots()[index];
  slot.object = std::move(object);
  slot.order = ++g_order;
  // Index 0 at age 1 gives 0x100001. The + 1 keeps the low bits from being 0, so find_object can
  // refuse null at once.
  uintptr_t value = (static_cast<uintptr_t>(slot.age) << kSlotBits) | (index + 1);
  return reinterpret_cast<HANDLE>(value);
}

Object* find_object(HANDLE handle) {
  uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  uintptr_t index = (value & kSlotMask);
  if (index == 0) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(state_lock());
  if (index > slots().size()) return nullptr;
  Slot& slot = slots()[index - 1];
  if ((value >> kSlotBits) != slot.age || !slot.object) return nullptr;
  return slot.object.get();
}

void remove_object(HANDLE handle) {
  std::lock_guard<std::recursive_mutex> lock(state_lock());
  // A handle removed twice stops here; otherwise its slot would enter the free list twice and
  // serve two objects.
  if (!find_object(handle)) return;
  size_t index = (reinterpret_cast<uintptr_t>(handle) & kSlotMask) - 1;
  Slot& slot = slots()[index];
  slot.object.reset();
  // A slot's age moves on with every reuse, so handles to the old object
  // find nothing (after 2^31 reuses of one slot the ages start again).
  slot.age = slot.age >= 0x7FFFFFFF ? 1 : slot.age + 1;
  free_slots().push_back(index);
}

std::vector<HWND> all_windows() {
  std::lock_guard<std::recursive_mutex> lock(state_lock());
  std::vector<std::pair<uint64_t, HWND>> found;
  for (size_t i = 0; i < slots().size(); ++i) {
    const Slot& slot = slots()[i];
    if (slot.object && slot.object->kind == Kind::Window) {
      uintptr_t value = (static_cast<uintptr_t>(slot.age) << kSlotBits) | (i + 1);
      found.emplace_back(slot.order, reinterpret_cast<HWND>(value));
    }
  }
  // Reused slots break index order, so the windows are sorted by order, which grows with each
  // addition.
  std::sort(found.begin(), found.end());
  std::vector<HWND> windows;
  for (auto& entry : found) windows.push_back(entry.second);
  return windows;
}

RECT intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace zwin

/*
 * Fills, copies and walks exit records. Vector growth is checked, so add_entry drops its new entry
 * on failure and copy deletes the half-built record. next_direction walks the entries through an
 * index that the caller keeps between calls.
 */
#include "mapdata/exits/GExitInfo.h"

#include <new>

namespace zcore {

Status assign_text(GString& out, const char16_t* text) {
  out = text;
  return !text || out.data() ? kOk : kOutOfMemory;
}

const GString* GExitInfo::next_direction(uint32_t& index) const {
  for (uint32_t i = index; i < entries.size(); ++i) {
    if (entries[i].type == 2 || entries[i].type == 3) {
      index = i + 1;
      return &entries[i].text;
    }
  }
  // Differs from a hit on the last entry: with three entries, a hit at i = 2 leaves index at 3,
  // while the end leaves it at 4.
  index = entries.size() + 1;
  return nullptr;
}

Status GExitInfo::add_entry(const char16_t* text, uint8_t type) {
  if (entries.resize(entries.size() + 1) != 0) return kOutOfMemory;
  GExitEntry& e = entries.back();
  e.type = type;
  if (assign_text(e.text, text) != kOk) {
    entries.resize(entries.size() - 1);
    return kOutOfMemory;
  }
  return kOk;
}

GExitInfo* GExitInfo::copy() const {
  GExitInfo* c = new (std::nothrow) GExitInfo;
  if (!c) return nullptr;
  c->kind = kind;
  c->owned = true;
  c->first_text = first_text;
  c->second_text = second_text;
  bool ok = c->ids.insert(0, ids.size(), ids.data()) == 0 && c->entries.reserve(entries.size()) == 0;
  for (uint32_t i = 0; ok && i < entries.size(); ++i) {
    ok = c->entries.resize(i + 1) == 0;
    if (ok) {
      c->entries[i].text = entries[i].text;
      c->entries[i].type = entries[i].type;
    }
  }
  if (!ok) {
    delete c;
    return nullptr;
  }
  return c;
}

}  // namespace zcore

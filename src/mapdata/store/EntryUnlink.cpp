#include "mapdata/store/EntryUnlink.h"

namespace zcore {

bool unlink_entry(SimpleHashTable& table, SimpleHashTable::Entry* target) {
  SimpleHashTable::Entry* e = table.remove(target->key());
  if (!e) return false;
  if (e == target) return true;
  // A newer entry of the same key: look behind it, then put it back in
  // front, where it was.
  const bool found = unlink_entry(table, target);
  table.insert(e);
  return found;
}

}  // namespace zcore

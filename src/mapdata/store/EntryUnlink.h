#pragma once
// Unlinking one particular entry from a SimpleHashTable, which by itself
// removes only the newest entry of a key.
#include "common/containers/SimpleHashTable.h"

namespace zcore {

// Removes exactly target (other entries of its key stay, in their order);
// false when it is not in the table. The entry is then the caller's.
bool unlink_entry(SimpleHashTable& table, SimpleHashTable::Entry* target);

}  // namespace zcore

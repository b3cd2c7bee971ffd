#include "traffic/messages/TMCMessageBody.h"

namespace zcore {
namespace {

// GVector's copy gives up silently when it cannot grow; insert reports it.
template <class T>
bool copy_items(GVector<T>& to, const GVector<T>& from) {
  to.clear();
  return from.empty() || to.insert(0, from.size(), from.data()) == 0;
}

}  // namespace

bool TMCMessageBody::copy_from(const TMCMessageBody& other) {
  if (!copy_items(names, other.names) || !copy_items(element_ids, other.element_ids) ||
      !copy_items(points, other.points))
    return false;
  for (int i = 0; i < 4; ++i) aux[i] = other.aux[i];
  table_number = other.table_number;
  country_code = other.country_code;
  return true;
}

}  // namespace zcore

#pragma once
// Copies into the standard vectors behind the API's value types without
// letting an exception out.
#include <new>
#include <vector>

namespace zgeo {

// target becomes a copy of source; when the copy cannot be allocated target
// keeps what it held and the answer is false.
template <class T>
bool copy_or_keep(std::vector<T>& target, const std::vector<T>& source) {
  if (&target == &source) return true;
  try {
    std::vector<T> copy(source);
    target.swap(copy);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace zgeo

#pragma once
// The base of every class of a server: a plain reference count (objects are
// used on one thread) and the two construction steps that may fail or need
// the finished object.
#include "zcom/zcom.h"

namespace zatl {

class ObjectRoot {
 public:
  // Runs after construction, before the first interface is handed out; a
  // failure destroys the object and becomes the creation's result.
  HRESULT FinalConstruct() { return S_OK; }
  // Runs when the last reference goes, before the destructor.
  void FinalRelease() {}

 protected:
  ULONG m_reference_count = 0;
};

}  // namespace zatl

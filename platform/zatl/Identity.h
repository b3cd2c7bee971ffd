#pragma once
// Safe access to the C++ object behind an interface pointer. Every class of
// a server answers one private interface identifier that only that server's
// classes know; its object gives the C++ object and the class's tag. A
// pointer that does not answer it (another server's object, a page's own
// object) or whose tag is another class's gives null, never a wrong cast.
#include "zatl/InterfaceMap.h"

namespace zatl {

struct IObjectIdentity : IUnknown {
  virtual void* identity_object() = 0;
  virtual const void* identity_tag() = 0;

 protected:
  ~IObjectIdentity() = default;
};

// One address per class and server.
template <class Class>
const void* class_tag() {
  static const char tag = 0;
  return &tag;
}

template <class Class>
class IdentityImpl : public IObjectIdentity {
 public:
  void* identity_object() override { return static_cast<Class*>(this); }
  const void* identity_tag() override { return class_tag<Class>(); }
};

template <class Class>
Class* object_of(IUnknown* pointer, REFIID private_iid) {
  if (pointer == nullptr) return nullptr;
  void* found = nullptr;
  if (FAILED(pointer->QueryInterface(private_iid, &found)) || found == nullptr) return nullptr;
  auto* identity = static_cast<IObjectIdentity*>(found);
  Class* object = identity->identity_tag() == class_tag<Class>() ? static_cast<Class*>(identity->identity_object()) : nullptr;
  identity->Release();
  return object;
}

}  // namespace zatl

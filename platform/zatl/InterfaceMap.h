#pragma once
// The interface map: the interfaces a class answers, in order. The first
// entry also answers IID_IUnknown, so every query for it gives the same
// pointer (the object's identity).
//
//   ZATL_INTERFACE_MAP_BEGIN(CToy)
//     ZATL_INTERFACE_ENTRY(IToy)
//     ZATL_INTERFACE_ENTRY2(IDispatch, IToy)
//   ZATL_INTERFACE_MAP_END()
#include "zcom/zcom.h"

namespace zatl {

struct InterfaceEntry {
  const IID* iid;
  IUnknown* (*cast)(void* object);  // null ends the map
};

// Looks iid up in map on behalf of object; adds a reference through add_ref.
inline HRESULT query_map(const InterfaceEntry* map, void* object, REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  for (const InterfaceEntry* entry = map; entry->cast != nullptr; ++entry) {
    if (*entry->iid == iid || (entry == map && iid == IID_IUnknown)) {
      IUnknown* found = entry->cast(object);
      found->AddRef();
      *result = found;
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

}  // namespace zatl

#define ZATL_INTERFACE_MAP_BEGIN(Class)                           \
  static const ::zatl::InterfaceEntry* interface_map() {         \
    using ZatlThis = Class;                                       \
    static const ::zatl::InterfaceEntry entries[] = {
// An interface the class derives from once.
#define ZATL_INTERFACE_ENTRY(Interface)                                                     \
  {&zcom_iid_of<Interface>::value, [](void* object) -> IUnknown* {                          \
     return static_cast<Interface*>(static_cast<ZatlThis*>(object));                        \
   }},
// An interface reached through one of the class's bases (IDispatch of a dual interface).
#define ZATL_INTERFACE_ENTRY2(Interface, Through)                                           \
  {&zcom_iid_of<Interface>::value, [](void* object) -> IUnknown* {                          \
     return static_cast<Interface*>(static_cast<Through*>(static_cast<ZatlThis*>(object))); \
   }},
// Any identifier answered with an interface the class derives from.
#define ZATL_INTERFACE_ENTRY_IID(iid, Interface)                                             \
  {&(iid), [](void* object) -> IUnknown* {                                                   \
     return static_cast<Interface*>(static_cast<ZatlThis*>(object));                         \
   }},
#define ZATL_INTERFACE_MAP_END() \
  {nullptr, nullptr}             \
  }                              \
  ;                              \
  return entries;                \
  }

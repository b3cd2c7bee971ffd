#pragma once
// A class made creatable: the counting and querying of IUnknown over the
// class's interface map, the module lock held while the object lives, and
// its class factory (no aggregation; LockServer locks the module). No C++
// exception leaves a factory.
#include <new>

#include "zatl/InterfaceMap.h"
#include "zatl/Module.h"

namespace zatl {

template <class Base>
class CreatableObject final : public Base {
 public:
  CreatableObject() { module().Lock(); }
  ~CreatableObject() { module().Unlock(); }

  HRESULT QueryInterface(REFIID iid, void** result) override {
    return query_map(Base::interface_map(), static_cast<Base*>(this), iid, result);
  }
  ULONG AddRef() override { return ++this->m_reference_count; }
  ULONG Release() override {
    ULONG count = --this->m_reference_count;
    if (count == 0) {
      this->m_reference_count = 1;  // nothing during the destruction destroys it again
      this->FinalRelease();
      delete this;
    }
    return count;
  }

  // A new object answering iid, or the failure.
  static HRESULT CreateInstance(REFIID iid, void** result) noexcept {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    try {
      auto* object = new CreatableObject();
      object->m_reference_count = 1;  // held during FinalConstruct
      HRESULT hr = object->FinalConstruct();
      if (SUCCEEDED(hr)) hr = object->QueryInterface(iid, result);
      object->Release();
      return hr;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
};

// The class object of Class: one static factory per class (its references
// do not count; the module's lock count keeps the server loaded).
template <class Class>
class ClassFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** result) override {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *result = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return CreatableObject<Class>::CreateInstance(iid, result);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) {
      module().Lock();
    } else {
      module().Unlock();
    }
    return S_OK;
  }

  static HRESULT get(REFIID iid, void** result) {
    static ClassFactory factory;
    return factory.QueryInterface(iid, result);
  }
};

template <class Class>
std::vector<zcom::Replacement> no_replacements() {
  return {};
}

// Adds Class to the module's object map while the server is loaded.
template <class Class>
bool add_object(const CLSID& clsid, int registry_resource) {
  std::vector<zcom::Replacement> (*replacements)() = &no_replacements<Class>;
  if constexpr (requires { Class::registry_replacements(); }) replacements = &Class::registry_replacements;
  module().objects().push_back({&clsid, &ClassFactory<Class>::get, registry_resource, replacements});
  return true;
}

}  // namespace zatl

#define ZATL_OBJECT_ENTRY(clsid, Class, registry_resource) \
  [[maybe_unused]] static const bool zatl_object_##Class = ::zatl::add_object<Class>(clsid, registry_resource);

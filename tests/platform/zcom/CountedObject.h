/*
 * Gives tests an IDispatch whose public count shows which references were taken and dropped, while
 * its dispatch methods answer E_NOTIMPL.
 */
#pragma once
// An object that only counts references, for tests of what owns a pointer.
#include "zcom/zcom.h"

namespace zcom_test {

class CountedObject final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++count; }
  // Reaching 0 deletes nothing, so the object can live on the stack and its count can still be
  // read afterwards.
  ULONG Release() override { return --count; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPCOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // Starts at 1 for the creator's own reference.
  ULONG count = 1;
};

}  // namespace zcom_test

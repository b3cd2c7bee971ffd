/*
 * Serves as an IDispatch sink whose Invoke turns each firing into a stored event and then passes
 * it to the optional callback.
 */
#include "zscript/EventRecorder.h"

namespace zscript {

HRESULT EventRecorder::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
  *object = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

ULONG EventRecorder::Release() {
  ULONG count = --m_count;
  if (count == 0) delete this;
  return count;
}

HRESULT EventRecorder::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT EventRecorder::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT EventRecorder::Invoke(DISPID dispid, REFIID, LCID, uint16_t, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                              UINT*) {
  RecordedEvent event{dispid, {}};
  if (params != nullptr) {
    // IDispatch passes arguments last first, so counting down restores the script's order: rgvarg
    // {2, 1} becomes args {1, 2}.
    for (UINT i = params->cArgs; i > 0; --i) event.args.push_back(Value::from_variant(params->rgvarg[i - 1]));
  }
  m_events.push_back(event);
  AddRef();  // a callback may drop the page's reference
  // The callback gets the local event, not the stored one, so a nested firing that grows m_events
  // cannot leave its reference dangling.
  if (on_event) on_event(event);
  Release();
  return S_OK;
}

}  // namespace zscript

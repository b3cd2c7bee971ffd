#pragma once
// A page's event sink: records each event's dispid and arguments (in the
// script's order) and can run a callback inside the firing.
#include <functional>
#include <vector>

#include "zscript/Value.h"

namespace zscript {

struct RecordedEvent {
  DISPID dispid;
  std::vector<Value> args;
};

class EventRecorder final : public IDispatch {
 public:
  // A new recorder with one reference, the caller's.
  static EventRecorder* create() { return new EventRecorder(); }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID, LPCOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID dispid, REFIID iid, LCID lcid, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepinfo, UINT* arg_error) override;

  const std::vector<RecordedEvent>& events() const { return m_events; }
  std::function<void(const RecordedEvent&)> on_event;

 private:
  EventRecorder() = default;
  ULONG m_count = 1;
  std::vector<RecordedEvent> m_events;
};

}  // namespace zscript

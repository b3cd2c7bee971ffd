#pragma once
// A class with one event interface, built into the test program itself
// (global names: the interface macros specialise a global template):
// tick(value) fires onTick(value, 0.5, "t") and answers the firing's result.
#include "zatl/zatl.h"

#define ITICKER_MEMBERS(X)                                   \
  X(1, "tick", METHOD, tick, LONG, "method tick", LONG)      \
  X(2, "ticks", PROPGET, get_ticks, LONG, "property ticks")
ZATL_DUAL_INTERFACE(ITicker, "{5A0C7701-0000-4000-8000-0000000F0001}", ITICKER_MEMBERS)

#define ITICKEREVENTS_MEMBERS(X) \
  X(7, "onTick", METHOD, onTick, void, "event onTick", LONG, double, const char16_t*)
ZATL_EVENT_INTERFACE(ITickerEvents, "{5A0C7701-0000-4000-8000-0000000F0002}", ITICKEREVENTS_MEMBERS)

class CTicker : public zatl::ObjectRoot,
                public zatl::DispatchImpl<ITicker>,
                public zatl::ConnectionPointContainerImpl<CTicker>,
                public ITickerEvents_Proxy<CTicker> {
 public:
  virtual ~CTicker() = default;

  ZATL_INTERFACE_MAP_BEGIN(CTicker)
  ZATL_INTERFACE_ENTRY(ITicker)
  ZATL_INTERFACE_ENTRY2(IDispatch, ITicker)
  ZATL_INTERFACE_ENTRY(IConnectionPointContainer)
  ZATL_INTERFACE_MAP_END()

  HRESULT tick(LONG value, LONG* result) override {
    ++m_ticks;
    *result = Fire_onTick(value, 0.5, u"t");
    return S_OK;
  }
  HRESULT get_ticks(LONG* ticks) override {
    *ticks = m_ticks;
    return S_OK;
  }

  std::vector<zatl::ConnectionPoint*> points() { return {&point_ITickerEvents}; }
  zatl::ConnectionPoint point_ITickerEvents{DIID_ITickerEvents, this};

 private:
  LONG m_ticks = 0;
};

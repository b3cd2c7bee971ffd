/*
 * Two COM objects built alike: each takes its dispatch support from DispatchImpl and answers
 * IDispatch through its own dual interface. Both maps also expose IID_ToyIdentity, by which
 * CToyCounter::addCounter gets from a caller's IDispatch pointer back to the C++ object. A counter
 * keeps a number and makes labels through newLabel; a label keeps a text.
 */
#pragma once
// The toy server's two classes.
#include <string>

#include "ToyInterfaces.h"

class CToyCounter : public zatl::ObjectRoot,
                    public zatl::DispatchImpl<IToyCounter>,
                    public zatl::IdentityImpl<CToyCounter> {
 public:
  virtual ~CToyCounter() = default;
  static std::vector<zcom::Replacement> registry_replacements();

  ZATL_INTERFACE_MAP_BEGIN(CToyCounter)
  ZATL_INTERFACE_ENTRY(IToyCounter)
  ZATL_INTERFACE_ENTRY2(IDispatch, IToyCounter)
  ZATL_INTERFACE_ENTRY_IID(IID_ToyIdentity, zatl::IObjectIdentity)
  ZATL_INTERFACE_MAP_END()

  HRESULT get_count(LONG* value) override;
  HRESULT put_count(LONG value) override;
  HRESULT addShort(SHORT value, LONG* count) override;
  HRESULT flagValue(zatl::Bool flag, LONG* raw) override;
  HRESULT addCounter(IDispatch* other, LONG* count) override;
  HRESULT newLabel(BSTR text, IDispatch** label) override;
  HRESULT scale(double factor, double* scaled) override;
  HRESULT kindOf(VARIANT* value, LONG* vt) override;

 private:
  // The running count: put_count replaces it, while addShort and addCounter add to it with 32-bit
  // wraparound.
  LONG m_value = 0;
};

class CToyLabel : public zatl::ObjectRoot, public zatl::DispatchImpl<IToyLabel>, public zatl::IdentityImpl<CToyLabel> {
 public:
  virtual ~CToyLabel() = default;
  static std::vector<zcom::Replacement> registry_replacements();

  ZATL_INTERFACE_MAP_BEGIN(CToyLabel)
  ZATL_INTERFACE_ENTRY(IToyLabel)
  ZATL_INTERFACE_ENTRY2(IDispatch, IToyLabel)
  ZATL_INTERFACE_ENTRY_IID(IID_ToyIdentity, zatl::IObjectIdentity)
  ZATL_INTERFACE_MAP_END()

  HRESULT get_text(BSTR* text) override;
  HRESULT put_text(BSTR text) override;
  HRESULT fail() override;

  // Gives a reference into the label, so it must not be used after the label is gone.
  const std::u16string& text() const { return m_text; }

 private:
  std::u16string m_text;
};

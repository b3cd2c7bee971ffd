/*
 * Holds one text property, handing each reader a newly allocated BSTR that the reader must free,
 * and adds a method that fails on purpose.
 */
#include "ToyClasses.h"

#include "frame/ExceptionGuard.h"

// The explicit length keeps embedded nulls, and an empty text still gives a non-null BSTR.
HRESULT CToyLabel::get_text(BSTR* text) {
  *text = SysAllocStringLen(m_text.data(), static_cast<UINT>(m_text.size()));
  return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT CToyLabel::put_text(BSTR text) {
  m_text = zcom::bstr_view(text);
  return S_OK;
}

// Always fails through its guard: the page sees S_FALSE.
HRESULT CToyLabel::fail() {
  return zplugin::guardReporting("CToyLabel::fail", zplugin::kMethodFailure,
                                 []() -> HRESULT { throw zplugin::StandardException("toy failure"); });
}

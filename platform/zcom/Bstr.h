#pragma once
// Counted texts: a 32-bit byte length before the first unit and a NUL unit
// after the last, so a BSTR reads as a NUL-terminated text and may also hold
// NUL units of its own. A null BSTR is the empty text.
#include <string>
#include <string_view>

#include "zcom/Types.h"

// A copy of the NUL-terminated text; null for a null text.
ZCOM_API BSTR SysAllocString(LPCOLESTR text);
// units units copied from text, or left zero when text is null; null when
// the length cannot be represented or memory runs out.
ZCOM_API BSTR SysAllocStringLen(LPCOLESTR text, UINT units);
ZCOM_API void SysFreeString(BSTR text);
// Units, embedded NULs included; 0 for null.
ZCOM_API UINT SysStringLen(BSTR text);

namespace zcom {
// The text's units (empty for null).
inline std::u16string_view bstr_view(BSTR text) { return {text ? text : u"", SysStringLen(text)}; }
ZCOM_API BSTR bstr_from_utf8(std::string_view text);
ZCOM_API std::string bstr_to_utf8(BSTR text);
ZCOM_API std::string utf16_to_utf8(std::u16string_view text);
ZCOM_API std::u16string utf8_to_utf16(std::string_view text);
}  // namespace zcom

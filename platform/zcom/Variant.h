#pragma once
// Tagged values. The tag's low twelve bits name the type; VT_ARRAY marks
// an array of that type, VT_BYREF a pointer to a value of it.
#include "zcom/Bstr.h"
#include "zcom/HResult.h"
#include "zcom/SafeArray.h"
#include "zcom/Unknown.h"

constexpr VARTYPE VT_EMPTY = 0x00;
constexpr VARTYPE VT_NULL = 0x01;
constexpr VARTYPE VT_I2 = 0x02;
constexpr VARTYPE VT_I4 = 0x04;
constexpr VARTYPE VT_R8 = 0x06;
constexpr VARTYPE VT_BOOL = 0x08;
constexpr VARTYPE VT_BSTR = 0x0A;
constexpr VARTYPE VT_DISPATCH = 0x0C;
constexpr VARTYPE VT_UNKNOWN = 0x0E;
constexpr VARTYPE VT_I1 = 0x10;
constexpr VARTYPE VT_UI1 = 0x11;
constexpr VARTYPE VT_UI2 = 0x12;
constexpr VARTYPE VT_UI4 = 0x13;
constexpr VARTYPE VT_VARIANT = 0x20;
constexpr VARTYPE VT_ERROR = 0x22;
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

struct VARIANT {
  VARTYPE vt;
  uint16_t reserved[3];
  union {
    CHAR cVal;
    BYTE bVal;
    SHORT iVal;
    USHORT uiVal;
    LONG lVal;
    ULONG ulVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

ZCOM_API void VariantInit(VARIANT* value);
// Frees a text, destroys an array, releases an interface, then VT_EMPTY.
// By-reference values are not owned. DISP_E_ARRAYISLOCKED leaves the value.
ZCOM_API HRESULT VariantClear(VARIANT* value);
// Clears target, then copies source deeply (texts, arrays; interfaces are
// added to). A by-reference source is copied as the reference.
ZCOM_API HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// Converts among VT_EMPTY, VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4,
// VT_R8, VT_BOOL and VT_BSTR (numbers to text only; text converts to text
// only), and VT_DISPATCH to VT_UNKNOWN. A number out of the target's range
// gives DISP_E_OVERFLOW; a non-integral number for an integer type or any
// other pair DISP_E_TYPEMISMATCH. A boolean target takes any non-zero
// number as VARIANT_TRUE. target may be source.
ZCOM_API HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, uint16_t flags, VARTYPE vt);

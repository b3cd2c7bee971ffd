#pragma once
// Tagged values (the tags are in VarType.h). An array value points to a
// SAFEARRAY (SafeArray.h), which may in turn hold variants.
#include "zcom/Bstr.h"
#include "zcom/HResult.h"
#include "zcom/Unknown.h"
#include "zcom/VarType.h"

struct SAFEARRAY;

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

#pragma once
// Arrays of one to 64 dimensions with a lower bound each. bounds[0] is the
// first dimension, which varies fastest in memory; an index list names the
// dimensions in the same order. Elements of texts, variants and interfaces
// are owned by the array: destroying it frees or releases them.
#include "zcom/VarType.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  VARTYPE vt;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND* rgsabound;  // cDims bounds, in the same allocation
};

// Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_R8, VT_BOOL,
// VT_BSTR, VT_VARIANT, VT_DISPATCH, VT_UNKNOWN. Null for another type, no
// dimension, a total over 2^31 bytes or no memory. Elements start zero.
ZCOM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
ZCOM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lower_bound, ULONG elements);
// DISP_E_ARRAYISLOCKED while data is accessed; S_OK for null.
ZCOM_API HRESULT SafeArrayDestroy(SAFEARRAY* array);
ZCOM_API HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
ZCOM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
ZCOM_API UINT SafeArrayGetDim(SAFEARRAY* array);
ZCOM_API UINT SafeArrayGetElemsize(SAFEARRAY* array);
// dim counts from 1; DISP_E_BADINDEX outside 1..cDims.
ZCOM_API HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
ZCOM_API HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
// The element at indices (one per dimension); DISP_E_BADINDEX outside the bounds.
ZCOM_API HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element);
// A deep copy: texts copied, interfaces added to, variants copied.
ZCOM_API HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

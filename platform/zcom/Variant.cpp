/*
 * Manages the lifetime of tagged values and converts between their types. Clearing, copying and
 * converting first look at the tag, since it tells which union member is valid and whether the
 * value owns it. Arrays are handed to the SafeArray functions, which call back here for elements
 * that are variants, so nested values are cleared and copied recursively. Conversions between
 * different types pass through a double, apart from interface pointers, and are built in a
 * temporary before the target is touched. A variant must be initialised before it serves as a
 * target, because its old content is cleared by tag.
 */
#include "zcom/Variant.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "zcom/SafeArray.h"

void VariantInit(VARIANT* value) {
  if (value == nullptr) return;
  std::memset(value, 0, sizeof *value);
  value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value) {
  if (value == nullptr) return E_INVALIDARG;
  if ((value->vt & VT_BYREF) == 0) {
    if ((value->vt & VT_ARRAY) != 0) {
      HRESULT hr = SafeArrayDestroy(value->parray);
      // Returning before VariantInit keeps the tag and pointer of a locked array, so the caller
      // can unlock it and clear again.
      if (FAILED(hr)) return hr;
    } else if (value->vt == VT_BSTR) {
      SysFreeString(value->bstrVal);
    } else if (value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) {
      if (value->punkVal != nullptr) value->punkVal->Release();
    }
  }
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  // Without this test, copying a value onto itself would clear the source before it is read.
  if (target == source) return S_OK;
  HRESULT hr = VariantClear(target);
  if (FAILED(hr)) return hr;
  // The bitwise copy suffices for numbers and references; the branches below replace or add to
  // what is owned. Target is assigned only at the end, so a failed duplication leaves it VT_EMPTY.
  VARIANT copy = *source;
  if ((source->vt & VT_BYREF) == 0) {
    if ((source->vt & VT_ARRAY) != 0) {
      hr = SafeArrayCopy(source->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    } else if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
      copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
      if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal != nullptr) {
      source->punkVal->AddRef();
    }
  }
  *target = copy;
  return S_OK;
}

namespace {

// A numeric source as a double (exact for every integer type here).
bool number_of(const VARIANT& v, double* out) {
  switch (v.vt) {
    case VT_EMPTY: *out = 0; return true;
    case VT_I1: *out = v.cVal; return true;
    case VT_UI1: *out = v.bVal; return true;
    case VT_I2: *out = v.iVal; return true;
    case VT_UI2: *out = v.uiVal; return true;
    case VT_I4: *out = v.lVal; return true;
    case VT_UI4: *out = v.ulVal; return true;
    case VT_R8: *out = v.dblVal; return true;
    // VARIANT_TRUE is -1, so true converts to -1 as VT_I4 but overflows for VT_UI1.
    case VT_BOOL: *out = v.boolVal; return true;
    default: return false;
  }
}

// Besides giving the limits, the result tells VariantChangeType whether vt is an integer type at
// all.
bool integer_range(VARTYPE vt, double* low, double* high) {
  switch (vt) {
    case VT_I1: *low = INT8_MIN; *high = INT8_MAX; return true;
    case VT_UI1: *low = 0; *high = UINT8_MAX; return true;
    case VT_I2: *low = INT16_MIN; *high = INT16_MAX; return true;
    case VT_UI2: *low = 0; *high = UINT16_MAX; return true;
    case VT_I4: *low = INT32_MIN; *high = INT32_MAX; return true;
    case VT_UI4: *low = 0; *high = UINT32_MAX; return true;
    default: return false;
  }
}

// Doubles get the shortest text that reads back as the same value, other numbers are written as
// integers, and booleans become True or False. An empty source arrives as 0 and gives the text 0.
HRESULT number_text(const VARIANT& v, double number, VARIANT* out) {
  char text[32];
  std::to_chars_result written =
      v.vt == VT_R8 ? std::to_chars(text, text + sizeof text, number)
                    : std::to_chars(text, text + sizeof text, static_cast<int64_t>(number));
  if (v.vt == VT_BOOL) {
    std::strcpy(text, number != 0 ? "True" : "False");
    // The end pointer still belongs to the number written before, so it must be moved to the end
    // of the word.
    written.ptr = text + std::strlen(text);
  }
  if (v.vt == VT_R8 && !std::isfinite(number)) return DISP_E_OVERFLOW;
  BSTR result = zcom::bstr_from_utf8(std::string_view(text, static_cast<size_t>(written.ptr - text)));
  if (result == nullptr) return E_OUTOFMEMORY;
  VariantInit(out);
  out->vt = VT_BSTR;
  out->bstrVal = result;
  return S_OK;
}

}  // namespace

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, uint16_t, VARTYPE vt) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  VARIANT result;
  VariantInit(&result);
  // Equal tags take a plain deep copy, so this path also serves types with no numeric form, such
  // as texts and arrays.
  if (source->vt == vt) {
    HRESULT hr = VariantCopy(&result, source);
    if (FAILED(hr)) return hr;
  } else if (vt == VT_UNKNOWN && source->vt == VT_DISPATCH) {
    result.vt = VT_UNKNOWN;
    result.punkVal = source->pdispVal;
    if (result.punkVal != nullptr) result.punkVal->AddRef();
  } else {
    double number = 0;
    if (!number_of(*source, &number)) return DISP_E_TYPEMISMATCH;
    double low = 0;
    double high = 0;
    if (vt == VT_BSTR) {
      HRESULT hr = number_text(*source, number, &result);
      if (FAILED(hr)) return hr;
    } else if (vt == VT_EMPTY) {
      return DISP_E_TYPEMISMATCH;
    } else if (vt == VT_R8) {
      result.vt = VT_R8;
      result.dblVal = number;
    } else if (vt == VT_BOOL) {
      if (std::isnan(number)) return DISP_E_TYPEMISMATCH;
      result.vt = VT_BOOL;
      result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (integer_range(vt, &low, &high)) {
      // Fractions are refused before the range is looked at: 2.5 is a type mismatch, while 300 for
      // VT_UI1 is an overflow. Infinities pass on to the range test and overflow there.
      if (std::isnan(number) || std::trunc(number) != number) {
        if (!std::isinf(number)) return DISP_E_TYPEMISMATCH;
      }
      // The casts below rely on this test, since converting an out-of-range double to an integer
      // is undefined in C++.
      if (number < low || number > high) return DISP_E_OVERFLOW;
      result.vt = vt;
      switch (vt) {
        case VT_I1: result.cVal = static_cast<CHAR>(number); break;
        case VT_UI1: result.bVal = static_cast<BYTE>(number); break;
        case VT_I2: result.iVal = static_cast<SHORT>(number); break;
        case VT_UI2: result.uiVal = static_cast<USHORT>(number); break;
        case VT_I4: result.lVal = static_cast<LONG>(number); break;
        default: result.ulVal = static_cast<ULONG>(number); break;
      }
    } else {
      return DISP_E_TYPEMISMATCH;
    }
  }
  // Target is cleared only once the result is complete, so it may be the source, and a failed
  // conversion leaves it as it was.
  HRESULT hr = VariantClear(target);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *target = result;
  return S_OK;
}

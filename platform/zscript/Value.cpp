/*
 * Carries script values across IDispatch. A call by name looks up the dispid, converts the
 * arguments to variants, invokes, and converts the result back to a Value. Variants live only for
 * the duration of invoke(), which clears them itself, while Object keeps a counted reference for
 * as long as it exists. Failures come back as the HRESULT in the Answer.
 */
#include "zscript/Value.h"

#include <cstring>

namespace zscript {

Object::Object(IDispatch* dispatch, bool add_ref) : m_dispatch(dispatch) {
  // With add_ref false the object takes over a reference the caller already owns; the destructor
  // releases it either way.
  if (m_dispatch != nullptr && add_ref) m_dispatch->AddRef();
}

Object::Object(const Object& other) : Object(other.m_dispatch) {}

Object& Object::operator=(const Object& other) {
  // The new reference is taken before the old one is dropped; otherwise assigning an object to
  // itself could destroy it when this was the last reference.
  if (other.m_dispatch != nullptr) other.m_dispatch->AddRef();
  if (m_dispatch != nullptr) m_dispatch->Release();
  m_dispatch = other.m_dispatch;
  return *this;
}

Object::~Object() {
  if (m_dispatch != nullptr) m_dispatch->Release();
}

HRESULT Object::dispid_of(const std::string& name, DISPID* dispid) const {
  if (m_dispatch == nullptr) return E_POINTER;
  std::u16string wide = zcom::utf8_to_utf16(name);
  LPCOLESTR names[1] = {wide.c_str()};
  return m_dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, dispid);
}

Object::Answer Object::invoke(DISPID dispid, uint16_t flags, const std::vector<Value>& args) const {
  if (m_dispatch == nullptr) return {E_POINTER, {}};
  std::vector<VARIANT> values(args.size());
  // Every variant is initialised before any is filled, so the clearing loop at the end also works
  // when a conversion fails partway.
  for (VARIANT& v : values) VariantInit(&v);
  HRESULT hr = S_OK;
  // IDispatch expects arguments in reverse: of three, args[0] goes to values[2] and args[2] to
  // values[0].
  for (size_t i = 0; i < args.size() && SUCCEEDED(hr); ++i) hr = args[i].to_variant(&values[args.size() - 1 - i]);
  Answer answer{hr, {}};
  if (SUCCEEDED(hr)) {
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    // A property put must name its new value with DISPID_PROPERTYPUT. The name applies to the
    // first variant, which holds the last argument.
    if ((flags & DISPATCH_PROPERTYPUT) != 0) {
      params.rgdispidNamedArgs = &put;
      params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    answer.hr = m_dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, nullptr, nullptr);
    // The Value makes its own copy or takes its own reference, so the variant can be cleared right
    // after.
    answer.value = Value::from_variant(result);
    VariantClear(&result);
  }
  for (VARIANT& v : values) VariantClear(&v);
  return answer;
}

Object::Answer Object::call(const std::string& name) const { return call(name, std::vector<Value>{}); }

Object::Answer Object::call(const std::string& name, const std::vector<Value>& args) const {
  DISPID dispid = DISPID_UNKNOWN;
  HRESULT hr = dispid_of(name, &dispid);
  // An unknown name ends here with the look-up's HRESULT and an empty value; the object is not
  // invoked.
  if (FAILED(hr)) return {hr, {}};
  return invoke(dispid, DISPATCH_METHOD, args);
}

Object::Answer Object::get(const std::string& name) const {
  DISPID dispid = DISPID_UNKNOWN;
  HRESULT hr = dispid_of(name, &dispid);
  if (FAILED(hr)) return {hr, {}};
  return invoke(dispid, DISPATCH_PROPERTYGET, {});
}

Object::Answer Object::put(const std::string& name, const Value& value) const {
  DISPID dispid = DISPID_UNKNOWN;
  HRESULT hr = dispid_of(name, &dispid);
  if (FAILED(hr)) return {hr, {}};
  return invoke(dispid, DISPATCH_PROPERTYPUT, {value});
}

HRESULT Value::to_variant(VARIANT* v) const {
  // An empty Value matches no branch and stays VT_EMPTY.
  VariantInit(v);
  if (is<bool>()) {
    v->vt = VT_BOOL;
    v->boolVal = as<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (is<int32_t>()) {
    v->vt = VT_I4;
    v->lVal = as<int32_t>();
  } else if (is<double>()) {
    v->vt = VT_R8;
    v->dblVal = as<double>();
  } else if (is<std::string>()) {
    v->bstrVal = zcom::bstr_from_utf8(as<std::string>());
    // The type is set only once the allocation has succeeded, so on failure the caller clears an
    // empty variant.
    if (v->bstrVal == nullptr) return E_OUTOFMEMORY;
    v->vt = VT_BSTR;
  } else if (is<Bytes>()) {
    const Bytes& bytes = as<Bytes>();
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    if (!bytes.empty()) std::memcpy(array->pvData, bytes.data(), bytes.size());
    v->vt = VT_ARRAY | VT_UI1;
    v->parray = array;
  } else if (is<Object>()) {
    IDispatch* dispatch = as<Object>().get();
    // The variant needs its own reference, because clearing it releases one. A null object is
    // still passed as VT_DISPATCH.
    if (dispatch != nullptr) dispatch->AddRef();
    v->vt = VT_DISPATCH;
    v->pdispVal = dispatch;
  }
  return S_OK;
}

Value Value::from_variant(const VARIANT& v) {
  switch (v.vt) {
    case VT_BOOL: return Value(v.boolVal != VARIANT_FALSE);
    case VT_I1: return Value(static_cast<int32_t>(v.cVal));
    case VT_UI1: return Value(static_cast<int32_t>(v.bVal));
    case VT_I2: return Value(static_cast<int32_t>(v.iVal));
    case VT_UI2: return Value(static_cast<int32_t>(v.uiVal));
    case VT_I4: return Value(static_cast<int32_t>(v.lVal));
    // Values beyond the int32_t range become doubles so they do not turn negative: 5 stays an
    // integer, 3000000000 becomes a double.
    case VT_UI4: return v.ulVal <= INT32_MAX ? Value(static_cast<int32_t>(v.ulVal)) : Value(static_cast<double>(v.ulVal));
    case VT_R8: return Value(v.dblVal);
    case VT_BSTR: return Value(zcom::bstr_to_utf8(v.bstrVal));
    case VT_DISPATCH: return Value(Object(v.pdispVal));
    case VT_ARRAY | VT_UI1: {
      Bytes bytes;
      // Only one-dimensional arrays are read; a null array or one with more dimensions gives empty
      // bytes.
      if (v.parray != nullptr && v.parray->cDims == 1) {
        auto* data = static_cast<const uint8_t*>(v.parray->pvData);
        bytes.assign(data, data + v.parray->rgsabound[0].cElements);
      }
      return Value(std::move(bytes));
    }
    // Types not listed above, VT_EMPTY among them, become the empty value.
    default: return Value();
  }
}

}  // namespace zscript

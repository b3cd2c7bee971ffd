#pragma once
// Dispatch interfaces from one X-macro list each. An entry is
//   X(dispid, "scriptName", KIND, method, Result, "help string", In...)
// with KIND one of METHOD, PROPGET, PROPPUT, Result void or the type of the
// out value, and In the types of the script-visible parameters. The list
// gives the C++ interface (each method an HRESULT taking the In values and,
// unless Result is void, a Result* last), the member table behind
// IDispatch, a minimal ITypeInfo and, for event interfaces, the firing
// functions (see Connection.h).
//
// Parameter types and what a call may give for them (anything else is
// DISP_E_TYPEMISMATCH, a number out of range DISP_E_OVERFLOW):
//   SHORT, LONG   an integral number (VT_I1 ... VT_UI4, VT_R8 with no
//                 fraction, VT_BOOL)
//   double        any number
//   VARIANT_BOOL  VT_BOOL as it is; an integer's low 16 bits unchanged
//   BSTR          VT_BSTR (lent for the call)
//   IDispatch*    VT_DISPATCH (lent), VT_NULL as null
//   SAFEARRAY*    VT_ARRAY | VT_UI1 (lent)
//   VARIANT*      anything, unconverted
// Out values start as 0, null or VT_EMPTY; on success (S_OK or S_FALSE)
// they become the call's result, otherwise they are released.
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zcom/zcom.h"

namespace zatl {

enum class Kind : uint16_t { METHOD = DISPATCH_METHOD, PROPGET = DISPATCH_PROPERTYGET, PROPPUT = DISPATCH_PROPERTYPUT };

using Thunk = HRESULT (*)(IDispatch* self, DISPPARAMS* params, VARIANT* result, UINT* arg_error);

struct Member {
  DISPID dispid;
  const char16_t* name;
  Kind kind;
  const char* help;
  Thunk thunk;  // null for event members
  UINT params;
};

struct MemberTable {
  const IID* iid;
  const Member* members;
  size_t count;
};

template <class Result, class... In>
struct MemberFn {
  using type = HRESULT(In..., Result*);
};
template <class... In>
struct MemberFn<void, In...> {
  using type = HRESULT(In...);
};
template <class Result, class... In>
using member_fn_t = typename MemberFn<Result, In...>::type;

template <class... In>
constexpr UINT count_v = sizeof...(In);

// ---- parameters -------------------------------------------------------

inline bool is_number(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_R8: case VT_BOOL:
      return true;
    default:
      return false;
  }
}

template <class T>
struct Param;

template <class T, VARTYPE kVt, T VARIANT::*kField>
struct NumberParam {
  T value = 0;
  HRESULT from(VARIANT& v) {
    if (!is_number(v.vt)) return DISP_E_TYPEMISMATCH;
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = VariantChangeType(&converted, &v, 0, kVt);
    if (FAILED(hr)) return hr;
    value = converted.*kField;
    return S_OK;
  }
  T get() const { return value; }
};
template <>
struct Param<SHORT> : NumberParam<SHORT, VT_I2, &VARIANT::iVal> {};
template <>
struct Param<LONG> : NumberParam<LONG, VT_I4, &VARIANT::lVal> {};
template <>
struct Param<double> : NumberParam<double, VT_R8, &VARIANT::dblVal> {};

// VARIANT_BOOL and SHORT are one type: a boolean parameter is declared as
// the distinct type Bool.
struct Bool {
  VARIANT_BOOL value;
};
template <>
struct Param<Bool> {
  VARIANT_BOOL value = 0;
  HRESULT from(VARIANT& v) {
    if (v.vt == VT_BOOL) {
      value = v.boolVal;
      return S_OK;
    }
    if (!is_number(v.vt)) return DISP_E_TYPEMISMATCH;
    VARIANT wide;
    VariantInit(&wide);
    // Any integer passes its low 16 bits, so a page's 1 or 5 arrives as it is.
    if (v.vt == VT_UI4) {
      value = static_cast<VARIANT_BOOL>(static_cast<uint16_t>(v.ulVal & 0xFFFF));
      return S_OK;
    }
    HRESULT hr = VariantChangeType(&wide, &v, 0, VT_I4);
    if (FAILED(hr)) return hr;
    value = static_cast<VARIANT_BOOL>(static_cast<uint16_t>(static_cast<uint32_t>(wide.lVal) & 0xFFFF));
    return S_OK;
  }
  Bool get() const { return Bool{value}; }
};
template <>
struct Param<BSTR> {
  BSTR value = nullptr;
  HRESULT from(VARIANT& v) {
    if (v.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    value = v.bstrVal;
    return S_OK;
  }
  BSTR get() const { return value; }
};
template <>
struct Param<IDispatch*> {
  IDispatch* value = nullptr;
  HRESULT from(VARIANT& v) {
    if (v.vt == VT_NULL) return S_OK;
    if (v.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
    value = v.pdispVal;
    return S_OK;
  }
  IDispatch* get() const { return value; }
};
template <>
struct Param<SAFEARRAY*> {
  SAFEARRAY* value = nullptr;
  HRESULT from(VARIANT& v) {
    if (v.vt != (VT_ARRAY | VT_UI1)) return DISP_E_TYPEMISMATCH;
    value = v.parray;
    return S_OK;
  }
  SAFEARRAY* get() const { return value; }
};
template <>
struct Param<VARIANT*> {
  VARIANT* value = nullptr;
  HRESULT from(VARIANT& v) {
    value = &v;
    return S_OK;
  }
  VARIANT* get() const { return value; }
};

// ---- out values -------------------------------------------------------

template <class T>
struct Out;
template <class T, VARTYPE kVt, T VARIANT::*kField>
struct PlainOut {
  T value{};
  void to(VARIANT* result) {
    result->vt = kVt;
    result->*kField = value;
  }
  void release() {}
};
template <>
struct Out<SHORT> : PlainOut<SHORT, VT_I2, &VARIANT::iVal> {};
template <>
struct Out<LONG> : PlainOut<LONG, VT_I4, &VARIANT::lVal> {};
template <>
struct Out<double> : PlainOut<double, VT_R8, &VARIANT::dblVal> {};
template <>
struct Out<Bool> {
  Bool value{0};
  void to(VARIANT* result) {
    result->vt = VT_BOOL;
    result->boolVal = value.value;
  }
  void release() {}
};
template <>
struct Out<BSTR> {
  BSTR value = nullptr;
  void to(VARIANT* result) {
    result->vt = VT_BSTR;
    result->bstrVal = value;
  }
  void release() { SysFreeString(value); }
};
template <>
struct Out<IDispatch*> {
  IDispatch* value = nullptr;
  void to(VARIANT* result) {
    result->vt = VT_DISPATCH;
    result->pdispVal = value;
  }
  void release() {
    if (value != nullptr) value->Release();
  }
};
template <>
struct Out<VARIANT> {
  VARIANT value{};
  void to(VARIANT* result) { *result = value; }
  void release() { VariantClear(&value); }
};

// ---- the thunk --------------------------------------------------------

template <class I, class Result, class... In>
struct Call {
  using Fn = member_fn_t<Result, In...>;
  using Pointer = Fn I::*;

  template <Pointer kMethod>
  static HRESULT thunk(IDispatch* self, DISPPARAMS* params, VARIANT* result, UINT* arg_error) {
    return run<kMethod>(static_cast<I*>(self), params, result, arg_error, std::index_sequence_for<In...>{});
  }

  template <Pointer kMethod, size_t... Is>
  static HRESULT run(I* object, DISPPARAMS* params, VARIANT* result, UINT* arg_error, std::index_sequence<Is...>) {
    std::tuple<Param<In>...> args;
    HRESULT hr = S_OK;
    [[maybe_unused]] constexpr UINT n = sizeof...(In);
    // The last argument is rgvarg[0]; conversion stops at the first failure.
    [[maybe_unused]] auto convert = [&](auto index) {
      constexpr size_t i = decltype(index)::value;
      hr = std::get<i>(args).from(params->rgvarg[n - 1 - i]);
      if (FAILED(hr) && arg_error != nullptr) *arg_error = static_cast<UINT>(n - 1 - i);
      return SUCCEEDED(hr);
    };
    (void)(convert(std::integral_constant<size_t, Is>{}) && ...);
    if (FAILED(hr)) return hr;
    if constexpr (std::is_void_v<Result>) {
      return (object->*kMethod)(std::get<Is>(args).get()...);
    } else {
      Out<Result> out;
      hr = (object->*kMethod)(std::get<Is>(args).get()..., &out.value);
      if (SUCCEEDED(hr) && result != nullptr) {
        out.to(result);
      } else {
        out.release();
      }
      return hr;
    }
  }
};

// ---- the type description --------------------------------------------

inline bool same_name(const char16_t* a, const char16_t* b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (lower(*a) != lower(*b)) return false;
  }
  return *a == *b;
}

inline HRESULT ids_of_names(const MemberTable& table, LPCOLESTR* names, UINT count, DISPID* dispids) {
  if (names == nullptr || dispids == nullptr || count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) dispids[i] = DISPID_UNKNOWN;
  if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
  for (size_t m = 0; m < table.count; ++m) {
    if (same_name(table.members[m].name, names[0])) {
      dispids[0] = table.members[m].dispid;
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;  // no named parameters
    }
  }
  return DISP_E_UNKNOWNNAME;
}

// A type description over a member table; a static object, not counted.
class TableTypeInfo final : public ITypeInfo {
 public:
  explicit TableTypeInfo(const MemberTable& table) : m_table(table) {}

  HRESULT QueryInterface(REFIID iid, void** result) override {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (iid != IID_IUnknown && iid != IID_ITypeInfo) return E_NOINTERFACE;
    *result = static_cast<ITypeInfo*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT GetGuid(GUID* guid) override {
    if (guid == nullptr) return E_POINTER;
    *guid = *m_table.iid;
    return S_OK;
  }
  HRESULT GetMemberCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<UINT>(m_table.count);
    return S_OK;
  }
  HRESULT GetMemberDesc(UINT index, MEMBERDESC* desc) override {
    if (desc == nullptr) return E_POINTER;
    if (index >= m_table.count) return DISP_E_BADINDEX;
    const Member& m = m_table.members[index];
    *desc = MEMBERDESC{m.dispid, static_cast<uint16_t>(m.kind), static_cast<uint16_t>(m.params)};
    return S_OK;
  }
  HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* help) override {
    for (size_t i = 0; i < m_table.count; ++i) {
      const Member& m = m_table.members[i];
      if (m.dispid != memid) continue;
      if (name != nullptr) *name = SysAllocString(m.name);
      if (help != nullptr) *help = zcom::bstr_from_utf8(m.help);
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT GetIDsOfNames(LPCOLESTR* names, UINT count, MEMBERID* memids) override {
    return ids_of_names(m_table, names, count, memids);
  }

 private:
  const MemberTable& m_table;
};

// Which member a call means: the put for a put, else a method or a getter.
inline const Member* find_member(const MemberTable& table, DISPID dispid, uint16_t flags, bool* known) {
  *known = false;
  const Member* getter = nullptr;
  for (size_t i = 0; i < table.count; ++i) {
    const Member& m = table.members[i];
    if (m.dispid != dispid || m.thunk == nullptr) continue;
    *known = true;
    if ((flags & DISPATCH_PROPERTYPUT) != 0) {
      if (m.kind == Kind::PROPPUT) return &m;
      continue;
    }
    if ((flags & DISPATCH_METHOD) != 0 && m.kind == Kind::METHOD) return &m;
    if ((flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0 && m.kind == Kind::PROPGET) getter = &m;
  }
  return getter;
}

// IDispatch by the member table of Interface (a dual interface declared by
// ZATL_DUAL_INTERFACE). No C++ exception leaves Invoke.
template <class Interface>
class DispatchImpl : public Interface {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    *info = type_info();
    return S_OK;
  }
  HRESULT GetIDsOfNames(REFIID, LPCOLESTR* names, UINT count, LCID, DISPID* dispids) override {
    return ids_of_names(Interface::members(), names, count, dispids);
  }
  HRESULT Invoke(DISPID dispid, REFIID iid, LCID, uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT* arg_error) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (params == nullptr) params = &none;
    if (params->cArgs != 0 && params->rgvarg == nullptr) return E_INVALIDARG;
    bool known = false;
    const Member* member = find_member(Interface::members(), dispid, flags, &known);
    if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
    // Named arguments: only the value of a put.
    UINT named = params->cNamedArgs;
    if (named > 1 || (named == 1 && (member->kind != Kind::PROPPUT || params->rgdispidNamedArgs == nullptr ||
                                     params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))) {
      return DISP_E_PARAMNOTFOUND;
    }
    if (params->cArgs != member->params) return DISP_E_BADPARAMCOUNT;
    if (result != nullptr) VariantInit(result);
    try {
      return member->thunk(static_cast<IDispatch*>(static_cast<Interface*>(this)), params, result, arg_error);
    } catch (...) {
      return DISP_E_EXCEPTION;
    }
  }

  static ITypeInfo* type_info() {
    static TableTypeInfo info(Interface::members());
    return &info;
  }
};

}  // namespace zatl

#define ZATL_DECLARE_METHOD(dispid, name, kind, method, result, help, ...) \
  virtual ::zatl::member_fn_t<result __VA_OPT__(, ) __VA_ARGS__> method = 0;
#define ZATL_MEMBER_ENTRY(dispid, name, kind, method, result, help, ...)                                    \
  {dispid, u##name, ::zatl::Kind::kind, help,                                                              \
   &::zatl::Call<ZatlSelf, result __VA_OPT__(, ) __VA_ARGS__>::template thunk<&ZatlSelf::method>,          \
   ::zatl::count_v<__VA_ARGS__>},

// A dual interface Name with identifier IID_Name from the member list LIST.
#define ZATL_DUAL_INTERFACE(Name, iid_text, LIST)                                             \
  constexpr IID IID_##Name = ::zcom::make_guid(iid_text);                                     \
  struct Name : IDispatch {                                                                   \
    LIST(ZATL_DECLARE_METHOD)                                                                 \
    static const ::zatl::MemberTable& members();                                             \
                                                                                              \
   protected:                                                                                 \
    ~Name() = default;                                                                        \
  };                                                                                          \
  ZCOM_DECLARE_IID(Name, IID_##Name)                                                          \
  inline const ::zatl::MemberTable& Name::members() {                                        \
    using ZatlSelf = Name;                                                                    \
    static const ::zatl::Member entries[] = {LIST(ZATL_MEMBER_ENTRY)};                        \
    static const ::zatl::MemberTable table{&IID_##Name, entries, sizeof entries / sizeof entries[0]}; \
    return table;                                                                             \
  }

#pragma once
// The base interfaces: reference counting and interface queries, class
// factories, and late-bound calls by dispatch identifier. Interfaces are
// abstract C++ classes with virtual methods; an interface pointer is a
// pointer to one of them.
#include "zcom/Guid.h"

struct VARIANT;

#define ZCOM_METHOD virtual HRESULT

struct IUnknown {
  ZCOM_METHOD QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
  ZCOM_METHOD CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  ZCOM_METHOD LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Arguments of a call, the last argument first (rgvarg[0] is the last);
// named arguments are only DISPID_PROPERTYPUT for a put's value.
struct DISPPARAMS {
  VARIANT* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  uint16_t wCode;
  BSTR bstrSource;
  BSTR bstrDescription;
  SCODE scode;
};

// What a type description tells of one member.
struct MEMBERDESC {
  MEMBERID memid;
  uint16_t invkind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  uint16_t params;   // script-visible parameters
};

// A minimal type description: the interface's identifier, its members'
// names, identifiers and help strings.
struct ITypeInfo : IUnknown {
  ZCOM_METHOD GetGuid(GUID* guid) = 0;
  ZCOM_METHOD GetMemberCount(UINT* count) = 0;
  ZCOM_METHOD GetMemberDesc(UINT index, MEMBERDESC* desc) = 0;
  // The member's name and help string (either pointer may be null).
  ZCOM_METHOD GetDocumentation(MEMBERID memid, BSTR* name, BSTR* help) = 0;
  ZCOM_METHOD GetIDsOfNames(LPCOLESTR* names, UINT count, MEMBERID* memids) = 0;

 protected:
  ~ITypeInfo() = default;
};

struct IDispatch : IUnknown {
  ZCOM_METHOD GetTypeInfoCount(UINT* count) = 0;
  ZCOM_METHOD GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  ZCOM_METHOD GetIDsOfNames(REFIID iid, LPCOLESTR* names, UINT count, LCID lcid, DISPID* dispids) = 0;
  ZCOM_METHOD Invoke(DISPID dispid, REFIID iid, LCID lcid, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                     EXCEPINFO* excepinfo, UINT* arg_error) = 0;

 protected:
  ~IDispatch() = default;
};

constexpr IID IID_IUnknown = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0001}");
constexpr IID IID_IClassFactory = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0002}");
constexpr IID IID_IDispatch = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0003}");
constexpr IID IID_ITypeInfo = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0004}");

// The interface identifier of an interface type.
template <typename Interface>
struct zcom_iid_of;
#define ZCOM_DECLARE_IID(Interface, iid_value) \
  template <>                                  \
  struct zcom_iid_of<Interface> {              \
    static constexpr const IID& value = iid_value; \
  };
ZCOM_DECLARE_IID(IUnknown, IID_IUnknown)
ZCOM_DECLARE_IID(IClassFactory, IID_IClassFactory)
ZCOM_DECLARE_IID(IDispatch, IID_IDispatch)
ZCOM_DECLARE_IID(ITypeInfo, IID_ITypeInfo)

namespace zcom {

// Releases the interface a pointer holds and clears the pointer first (the
// release may reach code that reads it).
template <class Interface>
void release(Interface*& pointer) {
  if (pointer != nullptr) {
    Interface* held = pointer;
    pointer = nullptr;
    held->Release();
  }
}

}  // namespace zcom

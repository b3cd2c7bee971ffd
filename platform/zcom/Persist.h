#pragma once
// Streams and persistence, object safety and class information: what a
// container asks of an embedded control beyond calls by name.
#include "zcom/Unknown.h"

struct IStream : IUnknown {
  // Reads up to size bytes; read (may be null) gets the count. S_FALSE when fewer.
  ZCOM_METHOD Read(void* data, ULONG size, ULONG* read) = 0;
  ZCOM_METHOD Write(const void* data, ULONG size, ULONG* written) = 0;

 protected:
  ~IStream() = default;
};

struct IPersist : IUnknown {
  ZCOM_METHOD GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

struct IPersistStreamInit : IPersist {
  ZCOM_METHOD IsDirty() = 0;
  ZCOM_METHOD Load(IStream* stream) = 0;
  ZCOM_METHOD Save(IStream* stream, BOOL clear_dirty) = 0;
  ZCOM_METHOD GetSizeMax(uint64_t* size) = 0;
  ZCOM_METHOD InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};

constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 0x1;
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 0x2;

struct IObjectSafety : IUnknown {
  ZCOM_METHOD GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) = 0;
  ZCOM_METHOD SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) = 0;

 protected:
  ~IObjectSafety() = default;
};

struct IProvideClassInfo : IUnknown {
  // The coclass's description: its identifier is the class id.
  ZCOM_METHOD GetClassInfo(ITypeInfo** info) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo2 : IProvideClassInfo {
  ZCOM_METHOD GetGUID(DWORD kind, GUID* guid) = 0;

 protected:
  ~IProvideClassInfo2() = default;
};

constexpr IID IID_IStream = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0020}");
constexpr IID IID_IPersist = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0021}");
constexpr IID IID_IPersistStreamInit = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0022}");
constexpr IID IID_IObjectSafety = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0023}");
constexpr IID IID_IProvideClassInfo = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0024}");
constexpr IID IID_IProvideClassInfo2 = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0025}");
ZCOM_DECLARE_IID(IStream, IID_IStream)
ZCOM_DECLARE_IID(IPersist, IID_IPersist)
ZCOM_DECLARE_IID(IPersistStreamInit, IID_IPersistStreamInit)
ZCOM_DECLARE_IID(IObjectSafety, IID_IObjectSafety)
ZCOM_DECLARE_IID(IProvideClassInfo, IID_IProvideClassInfo)
ZCOM_DECLARE_IID(IProvideClassInfo2, IID_IProvideClassInfo2)

// A new stream over memory with one reference: writes append, reads go on
// from where the last read ended.
ZCOM_API IStream* zcom_memory_stream();

#pragma once
// Basic types of the component layer. Every width is fixed: HRESULT, LONG
// and ULONG are 32 bits whatever the platform's long. Text is UTF-16 in
// char16_t units. Only S_OK (0), S_FALSE (1), VARIANT_TRUE (-1),
// VARIANT_FALSE (0), VT_I1 (0x10), VT_UI1 (0x11) and VT_ARRAY (0x2000) have
// values that callers may rely on; every other number is this layer's own.
#include <cstddef>
#include <cstdint>

#include "zwin/Types.h"

#if defined(ZCOM_BUILDING)
#define ZCOM_API __attribute__((visibility("default")))
#else
#define ZCOM_API
#endif

using HRESULT = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = int8_t;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using VARIANT_BOOL = int16_t;
using VARTYPE = uint16_t;
using DISPID = int32_t;
using MEMBERID = DISPID;
using LCID = uint32_t;
using SCODE = int32_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// Where a class may be created; only the in-process server is supported.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;

// Invoke kinds (bit flags, as a caller may ask for a method or a getter).
constexpr uint16_t DISPATCH_METHOD = 0x1;
constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;

/*
 * Defines the result codes as compile-time constants of one layout, so a caller can tell success
 * from failure by the sign alone. Failures are built by zcom::failure, which sets the top bit,
 * while S_OK and S_FALSE are small non-negative numbers.
 */
#pragma once
// Result codes. Success codes are not negative; failures are. Beyond S_OK
// and S_FALSE the numbers are this layer's own (facility 0x0C0C).
#include "zcom/Types.h"

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;

// S_FALSE passes this test too, so a caller that must tell a short stream read from a full one has
// to compare with S_OK instead.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

namespace zcom {
// The code must fit the low 16 bits, or it would alter the fixed upper half. For example, 0x04
// gives 0x8C0C0004, which is negative once cast to HRESULT.
constexpr HRESULT failure(uint32_t code) { return static_cast<HRESULT>(0x8C0C0000u | code); }
}  // namespace zcom

// Callers compare these codes, so a new one needs a number not used here or in Embedding.h, which
// takes 0x40 to 0x42.
constexpr HRESULT E_FAIL = zcom::failure(0x01);
constexpr HRESULT E_UNEXPECTED = zcom::failure(0x02);
constexpr HRESULT E_OUTOFMEMORY = zcom::failure(0x03);
constexpr HRESULT E_INVALIDARG = zcom::failure(0x04);
constexpr HRESULT E_NOINTERFACE = zcom::failure(0x05);
constexpr HRESULT E_POINTER = zcom::failure(0x06);
constexpr HRESULT E_NOTIMPL = zcom::failure(0x07);
constexpr HRESULT E_ACCESSDENIED = zcom::failure(0x08);
constexpr HRESULT CLASS_E_NOAGGREGATION = zcom::failure(0x10);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = zcom::failure(0x11);
constexpr HRESULT REGDB_E_CLASSNOTREG = zcom::failure(0x12);
constexpr HRESULT CO_E_CLASSSTRING = zcom::failure(0x13);
constexpr HRESULT CO_E_DLLNOTFOUND = zcom::failure(0x14);
constexpr HRESULT CO_E_ERRORINDLL = zcom::failure(0x15);
constexpr HRESULT REGDB_E_WRITEREGDB = zcom::failure(0x16);
constexpr HRESULT REGDB_E_KEYMISSING = zcom::failure(0x17);
constexpr HRESULT DISP_E_UNKNOWNNAME = zcom::failure(0x20);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = zcom::failure(0x21);
constexpr HRESULT DISP_E_BADPARAMCOUNT = zcom::failure(0x22);
constexpr HRESULT DISP_E_TYPEMISMATCH = zcom::failure(0x23);
constexpr HRESULT DISP_E_OVERFLOW = zcom::failure(0x24);
constexpr HRESULT DISP_E_PARAMNOTFOUND = zcom::failure(0x25);
constexpr HRESULT DISP_E_BADVARTYPE = zcom::failure(0x26);
constexpr HRESULT DISP_E_ARRAYISLOCKED = zcom::failure(0x27);
constexpr HRESULT DISP_E_BADINDEX = zcom::failure(0x28);
constexpr HRESULT DISP_E_EXCEPTION = zcom::failure(0x29);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = zcom::failure(0x2A);
constexpr HRESULT CONNECT_E_NOCONNECTION = zcom::failure(0x30);
constexpr HRESULT CONNECT_E_ADVISELIMIT = zcom::failure(0x31);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = zcom::failure(0x32);
constexpr HRESULT OLE_E_NOCONNECTION = zcom::failure(0x33);

// The constant's name ("DISP_E_OVERFLOW"), or "0x%08X" for another code.
ZCOM_API const char* zcom_hresult_name(HRESULT hr);

#pragma once
// 128-bit identifiers and their text "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
// (upper-case hexadecimal when written; either case when read).
#include <string>

#include "zcom/HResult.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}
constexpr bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }

constexpr GUID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace zcom {

// Parses the braced text into *out; false (and *out untouched) otherwise.
constexpr bool parse_guid(const char* text, size_t length, GUID* out) {
  if (length != 38 || text[0] != '{' || text[37] != '}') return false;
  uint8_t bytes[16] = {};
  size_t at = 1;
  for (int byte = 0; byte < 16; ++byte) {
    if (byte == 4 || byte == 6 || byte == 8 || byte == 10) {
      if (text[at] != '-') return false;
      ++at;
    }
    int value = 0;
    for (int half = 0; half < 2; ++half) {
      char c = text[at++];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    bytes[byte] = static_cast<uint8_t>(value);
  }
  out->Data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
               static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
  out->Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  out->Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) out->Data4[i] = bytes[8 + i];
  return true;
}

// An identifier written in the code: make_guid("{...}"), checked when compiled.
consteval GUID make_guid(const char* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  GUID guid{};
  if (!parse_guid(text, length, &guid)) throw "malformed identifier text";
  return guid;
}

}  // namespace zcom

// The braced upper-case text.
ZCOM_API std::string zcom_guid_text(REFGUID guid);
// Writes the text and its NUL into buffer; answers the units written with
// the NUL (39), or 0 when the buffer is too small.
ZCOM_API int StringFromGUID2(REFGUID guid, OLECHAR* buffer, int units);
// Reads the braced text; CO_E_CLASSSTRING for any other text or null.
ZCOM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
ZCOM_API HRESULT IIDFromString(LPCOLESTR text, IID* iid);

/*
 * Converts identifiers between the GUID struct and braced text: writing formats narrow text and
 * widens it, reading narrows the wide text and hands it to zcom::parse_guid.
 */
#include "zcom/Guid.h"

#include <cstdio>

std::string zcom_guid_text(REFGUID guid) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

int StringFromGUID2(REFGUID guid, OLECHAR* buffer, int units) {
  // The text has 38 characters, so it takes 39 units with the NUL; a smaller buffer is left
  // untouched.
  if (buffer == nullptr || units < 39) return 0;
  std::string text = zcom_guid_text(guid);
  for (size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<OLECHAR>(text[i]);
  buffer[text.size()] = 0;
  return static_cast<int>(text.size() + 1);
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  if (text == nullptr) return CO_E_CLASSSTRING;
  char narrow[39];
  size_t length = 0;
  for (; text[length] != 0; ++length) {
    // A 39th character, or one outside ASCII, ends the read at once, so narrow is never overrun
    // and the cast below loses nothing.
    if (length == 38 || text[length] > 0x7F) return CO_E_CLASSSTRING;
    narrow[length] = static_cast<char>(text[length]);
  }
  return zcom::parse_guid(narrow, length, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) { return CLSIDFromString(text, iid); }

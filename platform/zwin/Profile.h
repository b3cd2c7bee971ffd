#pragma once
// Private-profile (INI) files. A file name is a Windows-form path mapped
// below the root (Root.h); a bare file name lives in C:\Windows, so
// "C:\Windows\ZMAP.INI" and "ZMAP.INI" name one file. Section and key names
// compare ignoring ASCII case; blanks around names and values are dropped.
#include <string>

#include "zwin/Types.h"

// Copies the value (or the default, "" for null) into buffer, cut to
// size - 1 characters and terminated; answers the characters copied. An
// absent file, section or key gives the default. A null section or key
// reads nothing (answers 0 with an empty buffer).
ZWIN_API DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value,
                                        char* buffer, DWORD size, const char* file);
// Sets key to value in section, creating the file, the section (at the end)
// and the key (after the section's last entry) as needed; a null value
// removes the key and a null key the whole section. Other lines, comments
// among them, keep their text and order. FALSE when the file cannot be read
// or written.
ZWIN_API BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                         const char* file);
// The native path of a private-profile file name.
ZWIN_API std::string zwin_profile_path(const char* file);

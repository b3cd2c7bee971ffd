#pragma once
// INI access. In the ActiveX control it reads and writes private-profile
// files through the window layer; the browser plug-in reads no file (every
// value is "" and nothing is written). Stateless: callers make one for each
// group of accesses.
#include <string>

#include "frame/Flavour.h"

ZPLUGIN_BEGIN

class ConfigFHandler {
 public:
  // The value of key in section of file ("" when absent); a value is read
  // into 255 characters, so at most 254 arrive.
  std::string getINIValue(const std::string& key, const std::string& section, const std::string& file);
  // The private-profile write's result (non-zero on success).
  int32_t setINIValue(const std::string& value, const std::string& key, const std::string& section,
                      const std::string& file);
};

ZPLUGIN_END

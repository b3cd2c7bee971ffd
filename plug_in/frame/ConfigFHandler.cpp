/*
 * Passes INI reads and writes to the private-profile calls in the COM flavour and answers fixed
 * values in the other.
 */
#include "frame/ConfigFHandler.h"

#include "frame/Conversions.h"
#include "frame/ExceptionGuard.h"
#include "zwin/Profile.h"

ZPLUGIN_BEGIN

#if defined(ZPLUGIN_COM)

std::string ConfigFHandler::getINIValue(const std::string& key, const std::string& section, const std::string& file) {
  return guardMethod("ConfigFHandler::getINIValue", std::string(), [&] {
    char buffer[255];
    // The section goes first here, unlike in this method's own parameters. The null default leaves
    // "" for an absent key, which callers can't tell from a guarded failure.
    GetPrivateProfileStringA(section.c_str(), key.c_str(), nullptr, buffer, sizeof buffer, file.c_str());
    return charsToString(buffer);
  });
}

int32_t ConfigFHandler::setINIValue(const std::string& value, const std::string& key, const std::string& section,
                                    const std::string& file) {
  // c_str() is never null, so an empty value is written as empty text.
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

#else

std::string ConfigFHandler::getINIValue(const std::string&, const std::string&, const std::string&) { return ""; }

int32_t ConfigFHandler::setINIValue(const std::string&, const std::string&, const std::string&, const std::string&) {
  // The same answer as a failed write.
  return 0;
}

#endif

ZPLUGIN_END

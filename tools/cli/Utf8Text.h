#pragma once
// An engine string as UTF-8 for a tool's output; empty when it has no text
// or does not convert.
#include <cstdint>
#include <string>

#include "common/text/GString.h"
#include "common/text/TextEncoding.h"

namespace zgeo_cli {

inline std::string utf8(const zcore::GString& s) {
  uint32_t bytes = 0;
  if (s.length() == 0 || zcore::fromWide(s.c_str(), nullptr, zcore::kEncodingUtf8, &bytes) != 0 || bytes == 0) return "";
  std::string out(bytes, '\0');
  if (zcore::fromWide(s.c_str(), out.data(), zcore::kEncodingUtf8, &bytes) != 0) return "";
  out.resize(bytes - 1);
  return out;
}

}  // namespace zgeo_cli

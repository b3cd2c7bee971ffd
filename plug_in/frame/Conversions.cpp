/*
 * Converts between narrow, 16-bit and zgeo text and formats or parses numbers. Null text gives an
 * empty result or 0 rather than an error. Number formatting goes through a stack buffer of
 * kFormatBufferSize, so longer results are cut to 99 characters.
 */
#include "frame/Conversions.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ZPLUGIN_BEGIN

std::string charsToString(const char* text) { return text ? std::string(text) : std::string(); }

std::string wideToString(const char16_t* text) {
  std::string out;
  if (!text) return out;
  // U+0141 becomes 0x41, so units above U+00FF lose their high byte.
  for (; *text; ++text) out += static_cast<char>(*text & 0xFF);
  return out;
}

std::unique_ptr<char16_t[]> stringToWide(const std::string& text) {
  // make_unique zeroes the array, so the extra unit is already the terminator.
  auto wide = std::make_unique<char16_t[]>(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<unsigned char>(text[i]);
  return wide;
}

std::unique_ptr<char[]> stringToChars(const std::string& text) {
  auto chars = std::make_unique<char[]>(text.size() + 1);
  // The size counts the terminator and any embedded NUL, which strcpy would stop at.
  std::memcpy(chars.get(), text.c_str(), text.size() + 1);
  return chars;
}

std::unique_ptr<char[]> stringToCString(const std::string& text) { return stringToChars(text); }

std::unique_ptr<char16_t[]> ustringToWide(const zgeo::ustring& text) { return stringToWide(text.get_string()); }

#if defined(ZPLUGIN_COM)
zgeo::ustring toUstring(const char16_t* text) { return zgeo::ustring(wideToString(text)); }
#else
zgeo::ustring toUstring(const char* text) { return zgeo::ustring(charsToString(text)); }
#endif

std::string intToString(int32_t value) {
  char buffer[kFormatBufferSize];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return charsToString(buffer);
}

std::string doubleToString(double value, int32_t precision) {
  // Precision 2 builds "%.2f", so 3.14159 gives "3.14".
  std::string format = "%." + intToString(std::clamp(precision, 0, 50)) + "f";
  char buffer[kFormatBufferSize];
  std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  return charsToString(buffer);
}

int32_t toLong(const char* text) {
  if (!text) return 0;
  long value = std::strtol(text, nullptr, 10);
  // Where long has 64 bits, "3000000000" parses whole and is clamped here to 2147483647.
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

int formatToBuffer(char* buffer, const char* format, ...) {
  if (!buffer || !format) return -1;
  va_list args;
  va_start(args, format);
  // buffer must hold kFormatBufferSize characters. The result is the untruncated length, so 100 or
  // more means the text was cut.
  int n = std::vsnprintf(buffer, kFormatBufferSize, format, args);
  va_end(args);
  return n;
}

ZPLUGIN_END

#pragma once
// Text conversions between script strings, standard strings and
// zgeo::ustring. 16-bit units are char16_t. Narrowing keeps the low byte of
// each unit; stringToWide widens each byte unsigned (0xFC stays U+00FC),
// while the zgeo::ustring constructor sign-extends (0xFC becomes U+FFFC):
// both round-trip Latin-1 through their own narrowing. Arrays are new and
// the caller's.
#include <memory>
#include <string>

#include "frame/Flavour.h"
#include "zgeo/ustring.h"

ZPLUGIN_BEGIN

// The whole text; null or empty gives "".
std::string charsToString(const char* text);
// The low 8 bits of every unit up to the terminator; null gives "".
std::string wideToString(const char16_t* text);
// Every byte as one unit, then the terminator.
std::unique_ptr<char16_t[]> stringToWide(const std::string& text);
std::unique_ptr<char[]> stringToChars(const std::string& text);
std::unique_ptr<char[]> stringToCString(const std::string& text);
// get_string (the low bytes), then stringToWide.
std::unique_ptr<char16_t[]> ustringToWide(const zgeo::ustring& text);
#if defined(ZPLUGIN_COM)
zgeo::ustring toUstring(const char16_t* text);
#else
zgeo::ustring toUstring(const char* text);
#endif
// "%d".
std::string intToString(int32_t value);
// "%.<precision>f"; a precision outside 0 to 50 is taken as the nearer end.
std::string doubleToString(double value, int32_t precision);
// The C library's decimal string-to-long, as a 32-bit value (saturating);
// null gives 0.
int32_t toLong(const char* text);
// The C library's bounded formatted print into a buffer of 100 characters.
constexpr size_t kFormatBufferSize = 100;
int formatToBuffer(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

ZPLUGIN_END

#pragma once
// Small helpers over NUL-terminated UTF-16 text. All of them are
// locale-independent: case folding and blanks are ASCII only, numbers are
// decimal ASCII digits (octal and hexadecimal where the scan says so).
#include <cstdint>

namespace zcore {

// Units before the terminator (text must not be null).
uint32_t wide_length(const char16_t* text);

// Unit-by-unit comparison as unsigned 16-bit values: -1, 0 or 1.
int wide_compare(const char16_t* a, const char16_t* b);

// Like wide_compare with 'A' to 'Z' folded to 'a' to 'z'; the _n form
// compares at most n units.
int wide_compare_nocase(const char16_t* a, const char16_t* b);
int wide_compare_nocase_n(const char16_t* a, const char16_t* b, uint32_t n);

// Index of the first unit equal to c; -1 when absent or when text is empty
// (the terminator is never found).
int32_t wide_find(const char16_t* text, char16_t c);

// First place in text where part occurs, compared without regard to ASCII
// case; null when absent, when part is longer than text or when either is
// null; an empty part matches at the start.
const char16_t* wide_find_nocase(const char16_t* text, const char16_t* part);
inline char16_t* wide_find_nocase(char16_t* text, const char16_t* part) {
  return const_cast<char16_t*>(wide_find_nocase(static_cast<const char16_t*>(text), part));
}

// A copy of text in a block from mem_alloc (the caller frees it with
// mem_free); null for null text or when memory is missing.
char16_t* wide_dup(const char16_t* text);

// Writes value in decimal ('-' first when negative) and a terminator into
// buffer, which must hold 12 units; answers the units written without the
// terminator. The smallest 32-bit value is written in full, "-2147483648".
uint32_t int_to_wide(int32_t value, char16_t* buffer);

// Decimal reading as the C runtime's wide atoi: leading blanks, an optional
// sign, then digits up to the first other unit; 0 when there are no digits
// (or for null text). Values beyond the 32-bit range saturate. "long" is 32
// bits in this code base, so both read the same.
int32_t wide_to_int(const char16_t* text);
int32_t wide_to_long(const char16_t* text);

// The wide scan directive "%lu" (32-bit): leading blanks, an optional sign,
// decimal digits. Answers false, leaving *out unchanged, when no digit is
// found. A magnitude above 0xFFFFFFFF gives 0xFFFFFFFF; a '-' negates
// modulo 2^32 (so "-1" reads 0xFFFFFFFF).
bool wide_scan_unsigned(const char16_t* text, uint32_t* out);

// The wide scan directive "%li" (32-bit): leading blanks, an optional sign,
// then "0x"/"0X" followed by hexadecimal digits, a leading '0' with octal
// digits, or decimal digits. Answers false, leaving *out unchanged, when no
// digit is found. Values beyond the 32-bit range saturate.
bool wide_scan_signed(const char16_t* text, int32_t* out);

}  // namespace zcore

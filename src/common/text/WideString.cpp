/*
 * Compares, searches, copies and converts NUL-terminated UTF-16 text without using the C library's
 * locale. The case-blind comparison and substring search rest on one bounded comparison. The
 * number readers share one scanner that gives sign, magnitude and an overflow flag, and each
 * reader then decides whether to saturate or wrap. The scanner, the substring search and the copy
 * accept null text; the other readers of text do not test for it.
 */
#include "common/text/WideString.h"

#include <cstring>

#include "common/memory/Mem.h"

namespace zcore {
namespace {

char16_t fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

int sign_of(int diff) { return diff < 0 ? -1 : (diff > 0 ? 1 : 0); }

bool is_blank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Letters past 'f' give up to 35 and other units 99, so comparing with the base ends the digit
// run, at the terminator too.
int digit_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

struct ScannedNumber {
  bool found = false;
  bool negative = false;
  bool overflow = false;    // the magnitude exceeded 0xFFFFFFFF
  uint32_t magnitude = 0;
};

// Blanks, a sign and digits in base 10, or with base 0 in the base its
// prefix picks (8, 10 or 16), as the C library's number scans read them.
ScannedNumber scan_number(const char16_t* p, int base) {
  ScannedNumber r;
  if (!p) return r;
  while (is_blank(*p)) ++p;
  if (*p == u'+' || *p == u'-') r.negative = *p++ == u'-';
  if (base == 0) {
    // The prefix counts only when a hexadecimal digit follows: "0x1F" reads 31, while "0xg" reads
    // the "0" as octal and stops at 'x'. Each unit is read only after the one before it matched,
    // so the terminator is not passed.
    if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digit_value(p[2]) < 16) {
      base = 16;
      p += 2;
    } else if (p[0] == u'0') {
      base = 8;
    } else {
      base = 10;
    }
  }
  uint64_t v = 0;
  for (; digit_value(*p) < base; ++p) {
    r.found = true;
    // v is at most 0xFFFFFFFF before this step, so even times 16 plus 15 it fits in 64 bits.
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit_value(*p));
    if (v > UINT32_MAX) {
      r.overflow = true;
      v = UINT32_MAX;  // keep consuming digits without growing
    }
  }
  r.magnitude = static_cast<uint32_t>(v);
  return r;
}

int32_t saturate_signed(const ScannedNumber& n) {
  if (n.negative) {
    // A negative magnitude of exactly 2^31 is in range, so "-2147483648" is converted and not
    // saturated.
    if (n.overflow || n.magnitude > 0x80000000u) return INT32_MIN;
    return static_cast<int32_t>(0u - n.magnitude);
  }
  if (n.overflow || n.magnitude > 0x7FFFFFFFu) return INT32_MAX;
  return static_cast<int32_t>(n.magnitude);
}

}  // namespace

uint32_t wide_length(const char16_t* text) {
  uint32_t n = 0;
  while (text[n]) ++n;
  return n;
}

int wide_compare(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

int wide_compare_nocase_n(const char16_t* a, const char16_t* b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const char16_t x = fold(a[i]);
    const char16_t y = fold(b[i]);
    if (x != y) return sign_of(static_cast<int>(x) - static_cast<int>(y));
    // x equals y here, so both texts end at this unit and reading on would pass their terminators.
    if (x == 0) return 0;
  }
  return 0;
}

int wide_compare_nocase(const char16_t* a, const char16_t* b) { return wide_compare_nocase_n(a, b, UINT32_MAX); }

int32_t wide_find(const char16_t* text, char16_t c) {
  for (int32_t i = 0; text[i]; ++i)
    if (text[i] == c) return i;
  return -1;
}

const char16_t* wide_find_nocase(const char16_t* text, const char16_t* part) {
  if (!text || !part) return nullptr;
  const uint32_t n = wide_length(text);
  const uint32_t m = wide_length(part);
  if (m > n) return nullptr;
  for (uint32_t i = 0; i + m <= n; ++i)
    if (wide_compare_nocase_n(text + i, part, m) == 0) return text + i;
  return nullptr;
}

char16_t* wide_dup(const char16_t* text) {
  if (!text) return nullptr;
  const size_t units = static_cast<size_t>(wide_length(text)) + 1;
  char16_t* copy = nullptr;
  if (mem_alloc(units * sizeof(char16_t), &copy) != kOk) return nullptr;
  std::memcpy(copy, text, units * sizeof(char16_t));
  return copy;
}

uint32_t int_to_wide(int32_t value, char16_t* buffer) {
  // The magnitude in unsigned arithmetic, so -2^31 needs no positive twin.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char16_t digits[10];
  uint32_t n = 0;
  // Digits come out lowest first and are copied back in reverse. The body runs at least once, so 0
  // gives "0", and ten slots hold the largest magnitude, 2147483648.
  do {
    digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  uint32_t out = 0;
  if (value < 0) buffer[out++] = u'-';
  while (n) buffer[out++] = digits[--n];
  buffer[out] = 0;
  return out;
}

int32_t wide_to_int(const char16_t* text) {
  const ScannedNumber n = scan_number(text, 10);
  return n.found ? saturate_signed(n) : 0;
}

int32_t wide_to_long(const char16_t* text) { return wide_to_int(text); }

bool wide_scan_unsigned(const char16_t* text, uint32_t* out) {
  const ScannedNumber n = scan_number(text, 10);
  if (!n.found) return false;
  // Overflow is tested before the sign, so "-4294967296" gives 0xFFFFFFFF, while "-5" wraps to
  // 4294967291.
  if (n.overflow)
    *out = UINT32_MAX;
  else
    *out = n.negative ? 0u - n.magnitude : n.magnitude;
  return true;
}

bool wide_scan_signed(const char16_t* text, int32_t* out) {
  const ScannedNumber n = scan_number(text, 0);
  if (!n.found) return false;
  *out = saturate_signed(n);
  return true;
}

}  // namespace zcore

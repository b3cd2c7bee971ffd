#pragma once
// printf-style formatting into UTF-16 (and narrow) buffers, locale-
// independent (the decimal point is always '.').
//
// Arguments are typed (FormatArg), not C varargs: a directive that meets an
// argument of the wrong kind, or no argument, writes nothing instead of
// reading garbage. Directives: flags "-+ #0", width and precision (numbers
// or '*'), length modifiers hh h l ll L q j z t I I32 I64, and the
// conversions d i u o x X c s p f F e E g G a A % (n writes nothing).
// Length modifiers pick the width an integer is printed at: hh 8, h 16,
// none and l 32 ("long" is 32 bits in this code base: "%lx" of -1 is
// "ffffffff"), ll q j z t I64 64. Any integer argument fits any integer
// directive and is cut or sign-extended to that width, as C would.
// %s, %ls, %hs and %S all take whatever text is passed: UTF-16, narrow
// (each byte widened as Latin-1) or a GString; a null text prints "(null)".
// An unknown conversion is copied to the output as written.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zcore {

class GString;

class FormatArg {
 public:
  enum class Kind : uint8_t { kNone, kSigned, kUnsigned, kFloat, kWide, kNarrow, kString, kPointer };

  FormatArg() = default;
  // Integers and enumerations (by their underlying value).
  template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
  FormatArg(T v) {
    using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    if constexpr (std::is_signed_v<U>) {
      m_kind = Kind::kSigned;
      m_signed = static_cast<U>(v);
    } else {
      m_kind = Kind::kUnsigned;
      m_unsigned = static_cast<U>(v);
    }
  }
  FormatArg(double v) : m_kind(Kind::kFloat), m_float(v) {}
  FormatArg(const char16_t* s) : m_kind(Kind::kWide), m_wide(s) {}
  FormatArg(const char* s) : m_kind(Kind::kNarrow), m_narrow(s) {}
  FormatArg(const GString& s) : m_kind(Kind::kString), m_string(&s) {}
  FormatArg(const void* p) : m_kind(Kind::kPointer), m_pointer(p) {}
  FormatArg(std::nullptr_t) : m_kind(Kind::kPointer), m_pointer(nullptr) {}

  Kind kind() const { return m_kind; }
  int64_t as_signed() const { return m_signed; }
  uint64_t as_unsigned() const { return m_unsigned; }
  double as_float() const { return m_float; }
  const char16_t* as_wide() const { return m_wide; }
  const char* as_narrow() const { return m_narrow; }
  const GString* as_string() const { return m_string; }
  const void* as_pointer() const { return m_pointer; }

 private:
  Kind m_kind = Kind::kNone;
  union {
    int64_t m_signed;
    uint64_t m_unsigned = 0;
    double m_float;
    const char16_t* m_wide;
    const char* m_narrow;
    const GString* m_string;
    const void* m_pointer;
  };
};

// Formats into out, which holds capacity units: at most capacity - 1 units
// of output and a terminator (nothing at all when capacity is 0). Answers
// the length of the whole output, so a result >= capacity means it was cut.
uint32_t wide_vformat(char16_t* out, uint32_t capacity, const char16_t* fmt, const FormatArg* args, uint32_t count);

// The same with narrow output: UTF-16 text arguments keep their low byte.
uint32_t narrow_vformat(char* out, uint32_t capacity, const char* fmt, const FormatArg* args, uint32_t count);

template <class... Args>
uint32_t wide_format(char16_t* out, uint32_t capacity, const char16_t* fmt, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  return wide_vformat(out, capacity, fmt, list, sizeof...(Args));
}

template <class... Args>
uint32_t narrow_format(char* out, uint32_t capacity, const char* fmt, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  return narrow_vformat(out, capacity, fmt, list, sizeof...(Args));
}

}  // namespace zcore

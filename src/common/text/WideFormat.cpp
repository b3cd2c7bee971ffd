/*
 * Turns a printf-style format and a list of typed arguments into text in a fixed buffer, with one
 * template serving UTF-16 and narrow output. The main loop copies plain units through and, at a
 * '%', parses the directive into a small record, then passes it with the next argument to the
 * routine for its conversion. Those routines work out prefix, digits and padding and send them to
 * a bounded sink that goes on counting once the buffer is full. Arguments are taken left to right,
 * '*' width first, then '*' precision, then the value, through one cursor shared by parsing and
 * converting.
 */
#include "common/text/WideFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "common/text/GString.h"

namespace zcore {
namespace {

// Collects output units: writes what fits (keeping one unit for the
// terminator) and counts everything, like snprintf.
template <class Unit>
class Output {
 public:
  // A null buffer gets capacity 0, which turns off the writes while the length is still counted,
  // so it can be used to measure.
  Output(Unit* out, uint32_t capacity) : m_out(out), m_capacity(out ? capacity : 0) {}

  void put(uint32_t unit) { repeat(unit, 1); }

  // m_length grows by the full n even when nothing more fits, so it can pass m_capacity. Only the
  // part that fits is looped over, so a huge width costs no more than the room left. With capacity
  // 8 and length 5, room is 2: a repeat of 10 writes two units and leaves the length at 15.
  void repeat(uint32_t unit, uint64_t n) {
    // Adding to m_length avoids subtracting from an unsigned capacity of 0, which would wrap
    // round.
    if (m_length + 1 < m_capacity) {
      const uint64_t room = m_capacity - 1 - m_length;
      const uint64_t k = n < room ? n : room;
      for (uint64_t i = 0; i < k; ++i) m_out[m_length + i] = static_cast<Unit>(unit);
    }
    m_length += n;
  }

  void ascii(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) put(static_cast<unsigned char>(s[i]));
  }

  // The terminator follows the last unit, or takes the last slot when the output was cut. The
  // count is clamped because several large widths can add up past 32 bits.
  uint32_t finish() {
    if (m_capacity) m_out[m_length < m_capacity ? m_length : m_capacity - 1] = 0;
    return m_length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(m_length);
  }

 private:
  Unit* m_out;
  uint64_t m_capacity;
  uint64_t m_length = 0;
};

enum class Length { kNone, kChar, kShort, kLong, kLongLong };

// After parse, width lies between 0 and kNumberLimit, since a negative '*' width becomes its
// magnitude plus the minus flag. The emitting code relies on this when it casts width to unsigned.
struct Directive {
  bool minus = false, plus = false, space = false, alt = false, zero = false;
  int64_t width = 0;
  int64_t precision = -1;  // -1: not given
  Length length = Length::kNone;
  uint32_t conversion = 0;
};

// Ceiling for width and precision. It is applied after each digit, so the running value times ten
// plus a digit cannot overflow 64 bits, however long the digit run is.
constexpr int64_t kNumberLimit = 1'000'000'000;
// Floating-point precision is capped so the digits fit the work buffer.
constexpr int kFloatPrecisionLimit = 1000;

template <class Unit>
class Formatter {
 public:
  Formatter(Unit* out, uint32_t capacity, const Unit* fmt, const FormatArg* args, uint32_t count)
      : m_out(out, capacity), m_fmt(fmt), m_args(args), m_count(count) {}

  // A directive that cannot be carried out is copied back from its '%' to where parsing stopped,
  // but '*' arguments it has already taken stay consumed.
  uint32_t run() {
    size_t i = 0;
    while (m_fmt[i]) {
      if (unit(i) != '%') {
        m_out.put(unit(i++));
        continue;
      }
      const size_t start = i++;
      Directive d;
      if (!parse(i, d)) {
        // The format ends inside the directive: copy what is there.
        for (size_t k = start; k < i; ++k) m_out.put(unit(k));
        continue;
      }
      if (!convert(d)) {
        for (size_t k = start; k < i; ++k) m_out.put(unit(k));
      }
    }
    return m_out.finish();
  }

 private:
  // Widening through unsigned char keeps a byte of 0x80 or above in the range 128 to 255 instead
  // of sign-extending it to a huge value.
  uint32_t unit(size_t i) const {
    if constexpr (sizeof(Unit) == 1)
      return static_cast<unsigned char>(m_fmt[i]);
    else
      return m_fmt[i];
  }

  // Past the end of the list the answer has kind kNone, which the converters reject by kind, so a
  // missing argument writes nothing.
  const FormatArg& next_arg() {
    static const FormatArg kMissing{};
    return m_next < m_count ? m_args[m_next++] : kMissing;
  }

  // An unsigned value is cut to its low 31 bits, so it cannot turn negative. An argument of
  // another kind counts as 0 but is still used up.
  int64_t star_arg() {
    const FormatArg& a = next_arg();
    if (a.kind() == FormatArg::Kind::kSigned) return a.as_signed();
    if (a.kind() == FormatArg::Kind::kUnsigned) return static_cast<int64_t>(a.as_unsigned() & 0x7FFFFFFF);
    return 0;
  }

  int64_t number(size_t& i) const {
    int64_t v = 0;
    while (unit(i) >= '0' && unit(i) <= '9') {
      v = v * 10 + (unit(i++) - '0');
      if (v > kNumberLimit) v = kNumberLimit;
    }
    return v;
  }

  // Reads flags, width, precision, length and conversion after the '%';
  // false when the format ends first.
  bool parse(size_t& i, Directive& d) {
    // Flags may come in any order and repeat. A leading '0' is taken here, so "%-08d" has the
    // flags '-' and '0' and the width 8.
    for (;; ++i) {
      const uint32_t c = unit(i);
      if (c == '-') d.minus = true;
      else if (c == '+') d.plus = true;
      else if (c == ' ') d.space = true;
      else if (c == '#') d.alt = true;
      else if (c == '0') d.zero = true;
      else break;
    }
    if (unit(i) == '*') {
      ++i;
      d.width = star_arg();
      if (d.width < 0) {
        d.minus = true;
        // The range is tested before negating because the smallest 64-bit value has no positive
        // counterpart.
        d.width = d.width < -kNumberLimit ? kNumberLimit : -d.width;
      }
      if (d.width > kNumberLimit) d.width = kNumberLimit;
    } else {
      d.width = number(i);
    }
    // A '.' without digits means precision 0, while a negative '*' precision counts as not given.
    if (unit(i) == '.') {
      ++i;
      if (unit(i) == '*') {
        ++i;
        const int64_t p = star_arg();
        d.precision = p < 0 ? -1 : (p > kNumberLimit ? kNumberLimit : p);
      } else {
        d.precision = number(i);
      }
    }
    switch (unit(i)) {
      case 'h':
        ++i;
        d.length = Length::kShort;
        if (unit(i) == 'h') {
          ++i;
          d.length = Length::kChar;
        }
        break;
      case 'l':
        ++i;
        d.length = Length::kLong;
        if (unit(i) == 'l') {
          ++i;
          d.length = Length::kLongLong;
        }
        break;
      case 'L': case 'q': case 'j': case 'z': case 't':
        ++i;
        d.length = Length::kLongLong;
        break;
      case 'I':
        ++i;
        // The second unit is read only if the first matched, so the lookahead cannot pass the
        // terminator.
        if (unit(i) == '6' && unit(i + 1) == '4') {
          i += 2;
          d.length = Length::kLongLong;
        } else if (unit(i) == '3' && unit(i + 1) == '2') {
          i += 2;
          d.length = Length::kLong;
        } else {
          d.length = Length::kLongLong;  // pointer-sized
        }
        break;
      default:
        break;
    }
    // The terminator is not consumed, so the caller's copy stops before it and its loop then ends.
    if (!unit(i)) return false;
    d.conversion = unit(i++);
    return true;
  }

  // False for an unknown conversion (the caller copies it as written).
  bool convert(const Directive& d) {
    // '%' and unknown conversions take no value argument. 'n' takes one and drops it, so later
    // directives still meet their own arguments.
    switch (d.conversion) {
      case '%': m_out.put('%'); return true;
      case 'd': case 'i': integer(d, next_arg(), 10, true); return true;
      case 'u': integer(d, next_arg(), 10, false); return true;
      case 'o': integer(d, next_arg(), 8, false); return true;
      case 'x': case 'X': integer(d, next_arg(), 16, false); return true;
      case 'c': character(d, next_arg()); return true;
      case 's': case 'S': text(d, next_arg()); return true;
      case 'p': pointer(d, next_arg()); return true;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        floating(d, next_arg());
        return true;
      case 'n': next_arg(); return true;  // never writes through an argument
      default: return false;
    }
  }

  static unsigned bits_of(Length l) {
    switch (l) {
      case Length::kChar: return 8;
      case Length::kShort: return 16;
      case Length::kLongLong: return 64;
      default: return 32;
    }
  }

  // Writes prefix, zeros, body and the padding around them for width.
  void emit(const Directive& d, const char* prefix, size_t prefix_len, uint64_t zeros, const char* body,
            size_t body_len) {
    const uint64_t len = prefix_len + zeros + body_len;
    // Comparing before subtracting matters, as the unsigned difference would wrap when the output
    // is longer than the width. Zero padding is already part of zeros, so it leaves no spaces to
    // add.
    const uint64_t pad = static_cast<uint64_t>(d.width) > len ? static_cast<uint64_t>(d.width) - len : 0;
    if (!d.minus) m_out.repeat(' ', pad);
    m_out.ascii(prefix, prefix_len);
    m_out.repeat('0', zeros);
    m_out.ascii(body, body_len);
    if (d.minus) m_out.repeat(' ', pad);
  }

  // Keeps the low bits at the directive's width, then splits them into sign and magnitude. "%hhd"
  // of 200 has bit 7 set, so the magnitude is 256 - 200 = 56 and the output "-56". An argument
  // that is not an integer writes nothing, not even padding.
  void integer(const Directive& d, const FormatArg& a, unsigned base, bool is_signed) {
    uint64_t raw;
    if (a.kind() == FormatArg::Kind::kSigned)
      raw = static_cast<uint64_t>(a.as_signed());
    else if (a.kind() == FormatArg::Kind::kUnsigned)
      raw = a.as_unsigned();
    else
      return;
    const unsigned bits = bits_of(d.length);
    // Shifting a 64-bit value by 64 is undefined, so the full width gets its mask directly.
    const uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
    uint64_t magnitude = raw & mask;
    bool negative = false;
    if (is_signed && (magnitude >> (bits - 1)) & 1) {
      negative = true;
      // Unsigned negation also handles the smallest value of a width: 0x80 in 8 bits gives
      // magnitude 128.
      magnitude = (0 - magnitude) & mask;
    }

    // A 64-bit value needs at most 22 digits, in octal. Zero produces no digits here; its "0"
    // comes from min_digits below.
    char digits[24];
    size_t n = 0;
    const char* alphabet = d.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    for (uint64_t v = magnitude; v; v /= base) digits[n++] = alphabet[v % base];
    for (size_t k = 0; k < n / 2; ++k) {
      const char t = digits[k];
      digits[k] = digits[n - 1 - k];
      digits[n - 1 - k] = t;
    }

    char prefix[2];
    size_t prefix_len = 0;
    if (is_signed) {
      if (negative) prefix[prefix_len++] = '-';
      else if (d.plus) prefix[prefix_len++] = '+';
      else if (d.space) prefix[prefix_len++] = ' ';
    }
    // Zero gets no prefix, and the letter follows the conversion's case: "%#X" of 255 gives
    // "0XFF".
    if (d.alt && base == 16 && magnitude) {
      prefix[prefix_len++] = '0';
      prefix[prefix_len++] = static_cast<char>(d.conversion);
    }

    // Precision is the least number of digits (value 0 with precision 0
    // prints none); without precision, '0' pads to the width.
    uint64_t min_digits = d.precision < 0 ? 1 : static_cast<uint64_t>(d.precision);
    // In octal '#' asks for a leading zero, added only when the precision has not already supplied
    // one: 8 prints as "010", 0 as a single "0".
    if (d.alt && base == 8 && min_digits <= n) min_digits = n + 1;
    uint64_t zeros = min_digits > n ? min_digits - n : 0;
    // These zeros go between prefix and digits, so "%06d" of -42 gives "-00042". With '-' or a
    // precision, emit pads with spaces instead.
    if (d.zero && !d.minus && d.precision < 0) {
      const uint64_t len = prefix_len + zeros + n;
      if (static_cast<uint64_t>(d.width) > len) zeros += static_cast<uint64_t>(d.width) - len;
    }
    emit(d, prefix, prefix_len, zeros, digits, n);
  }

  // Precision is ignored and the value is cut to one 16-bit unit, of which narrow output keeps the
  // low byte. A value of 0 is still written and counted, so the returned length can go past the
  // first terminator.
  void character(const Directive& d, const FormatArg& a) {
    uint32_t c;
    if (a.kind() == FormatArg::Kind::kSigned)
      c = static_cast<uint32_t>(a.as_signed());
    else if (a.kind() == FormatArg::Kind::kUnsigned)
      c = static_cast<uint32_t>(a.as_unsigned());
    else
      return;
    const uint64_t pad = d.width > 1 ? static_cast<uint64_t>(d.width) - 1 : 0;
    if (!d.minus) m_out.repeat(' ', pad);
    m_out.put(c & 0xFFFF);
    if (d.minus) m_out.repeat(' ', pad);
  }

  // A text argument of any of the three kinds, read unit by unit.
  template <class Source>
  void text_units(const Directive& d, const Source* s) {
    uint64_t n = 0;
    // The limit is tested before the unit is read, so with "%.3s" the source needs no terminator
    // within its first three units.
    const uint64_t limit = d.precision < 0 ? UINT64_MAX : static_cast<uint64_t>(d.precision);
    while (n < limit && s[n]) ++n;
    const uint64_t pad = static_cast<uint64_t>(d.width) > n ? static_cast<uint64_t>(d.width) - n : 0;
    if (!d.minus) m_out.repeat(' ', pad);
    for (uint64_t i = 0; i < n; ++i) {
      if constexpr (sizeof(Source) == 1)
        m_out.put(static_cast<unsigned char>(s[i]));
      else
        m_out.put(s[i]);
    }
    if (d.minus) m_out.repeat(' ', pad);
  }

  void text(const Directive& d, const FormatArg& a) {
    static const char kNull[] = "(null)";
    switch (a.kind()) {
      case FormatArg::Kind::kWide:
        if (a.as_wide()) text_units(d, a.as_wide());
        else text_units(d, kNull);
        return;
      case FormatArg::Kind::kNarrow:
        text_units(d, a.as_narrow() ? a.as_narrow() : kNull);
        return;
      case FormatArg::Kind::kString: {
        // A GString whose data is null prints as empty text, unlike a null wide or narrow pointer.
        const char16_t* s = a.as_string()->data();
        if (s) text_units(d, s);
        else text_units(d, u"");
        return;
      }
      case FormatArg::Kind::kPointer:
        // A literal nullptr arrives as kPointer and is treated as null text. Other raw pointers
        // write nothing, as their target type is unknown.
        if (!a.as_pointer()) text_units(d, kNull);
        return;
      default:
        return;
    }
  }

  // Text pointers are accepted too and print their address. A null pointer gives "0x0", and the
  // width is filled with spaces even with the zero flag, because no zeros are passed to emit.
  void pointer(const Directive& d, const FormatArg& a) {
    const void* p;
    switch (a.kind()) {
      case FormatArg::Kind::kPointer: p = a.as_pointer(); break;
      case FormatArg::Kind::kWide: p = a.as_wide(); break;
      case FormatArg::Kind::kNarrow: p = a.as_narrow(); break;
      default: return;
    }
    Directive hex = d;
    hex.alt = false;
    hex.length = Length::kLongLong;
    hex.conversion = 'x';
    hex.precision = -1;
    char body[20];
    const auto r = std::to_chars(body, body + sizeof body, reinterpret_cast<uintptr_t>(p), 16);
    emit(hex, "0x", 2, 0, body, static_cast<size_t>(r.ptr - body));
  }

  // The digits come from std::to_chars, which ignores the locale. The sign, "0x", the '#' point,
  // upper case and padding are added around them here.
  void floating(const Directive& d, const FormatArg& a) {
    if (a.kind() != FormatArg::Kind::kFloat) return;
    const double v = a.as_float();
    const uint32_t conv = d.conversion;
    const bool upper = conv == 'F' || conv == 'E' || conv == 'G' || conv == 'A';

    char prefix[3];
    size_t prefix_len = 0;
    // signbit also catches -0.0, which a comparison with zero would miss. The digits are made from
    // the absolute value, so the sign is not written twice.
    if (std::signbit(v) && !std::isnan(v)) prefix[prefix_len++] = '-';
    else if (d.plus) prefix[prefix_len++] = '+';
    else if (d.space) prefix[prefix_len++] = ' ';

    // The longest result is the largest double in fixed form: 309 digits, a point and 1000
    // decimals, 1310 bytes. to_chars is given one byte less than the buffer, which leaves room for
    // the '#' point.
    char body[kFloatPrecisionLimit + 400];
    size_t n = 0;
    if (!std::isfinite(v)) {
      std::memcpy(body, std::isnan(v) ? "nan" : "inf", 3);
      n = 3;
    } else {
      const double m = std::fabs(v);
      // Without a precision, 'a' gets -1, which selects the shortest exact digits, and the others
      // get 6 as in C. A larger precision is cut to the limit with no zeros to make up for it.
      const int precision = d.precision < 0 ? (conv == 'a' || conv == 'A' ? -1 : 6)
                                            : static_cast<int>(d.precision < kFloatPrecisionLimit
                                                                   ? d.precision
                                                                   : kFloatPrecisionLimit);
      std::chars_format style;
      switch (conv) {
        case 'e': case 'E': style = std::chars_format::scientific; break;
        case 'g': case 'G': style = std::chars_format::general; break;
        case 'a': case 'A': style = std::chars_format::hex; break;
        default: style = std::chars_format::fixed; break;
      }
      std::to_chars_result r;
      if (precision < 0)
        r = std::to_chars(body, body + sizeof body - 1, m, style);
      else
        r = std::to_chars(body, body + sizeof body - 1, m, style, (conv == 'g' || conv == 'G') && precision == 0 ? 1 : precision);
      if (r.ec != std::errc()) return;
      n = static_cast<size_t>(r.ptr - body);
      // "%#.0e" of 5 turns "5e+00" into "5.e+00".
      if (d.alt && !std::memchr(body, '.', n)) {
        // '#' keeps the decimal point, before the exponent if there is one.
        size_t at = n;
        for (size_t k = 0; k < n; ++k)
          if (body[k] == 'e' || body[k] == 'p') {
            at = k;
            break;
          }
        std::memmove(body + at + 1, body + at, n - at);
        body[at] = '.';
        ++n;
      }
      // to_chars writes hexadecimal floats without "0x". Keeping it in the prefix puts it ahead of
      // zero padding: "%010a" of 1 gives "0x00001p+0".
      if (conv == 'a' || conv == 'A') {
        prefix[prefix_len++] = '0';
        prefix[prefix_len++] = 'x';
      }
    }
    if (upper) {
      for (size_t k = 0; k < n; ++k)
        if (body[k] >= 'a' && body[k] <= 'z') body[k] = static_cast<char>(body[k] - 32);
      for (size_t k = 0; k < prefix_len; ++k)
        if (prefix[k] == 'x') prefix[k] = 'X';
    }
    uint64_t zeros = 0;
    // Infinity and NaN are padded with spaces even when the zero flag is set.
    if (d.zero && !d.minus && std::isfinite(v)) {
      const uint64_t len = prefix_len + n;
      if (static_cast<uint64_t>(d.width) > len) zeros = static_cast<uint64_t>(d.width) - len;
    }
    emit(d, prefix, prefix_len, zeros, body, n);
  }

  Output<Unit> m_out;
  const Unit* m_fmt;
  const FormatArg* m_args;
  uint32_t m_count;
  uint32_t m_next = 0;
};

}  // namespace

uint32_t wide_vformat(char16_t* out, uint32_t capacity, const char16_t* fmt, const FormatArg* args, uint32_t count) {
  // A null format counts as empty: only the terminator is written, and the answer is 0.
  if (!fmt) fmt = u"";
  return Formatter<char16_t>(out, capacity, fmt, args, count).run();
}

uint32_t narrow_vformat(char* out, uint32_t capacity, const char* fmt, const FormatArg* args, uint32_t count) {
  if (!fmt) fmt = "";
  return Formatter<char>(out, capacity, fmt, args, count).run();
}

}  // namespace zcore

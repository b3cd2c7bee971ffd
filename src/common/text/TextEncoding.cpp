/*
 * Converts NUL-terminated text between UTF-16 units and Latin-1, UTF-16 bytes or UTF-8. toWide and
 * fromWide check the pointers and pick one converter by encoding. A call with a null dst only
 * measures the bytes needed, terminator included; a second call with a buffer of that size writes
 * them. No buffer size is passed in, so the caller must measure first and keep the text unchanged
 * in between. The UTF-8 converters handle one code point at a time through utf8Decode and
 * utf8Encode.
 */
#include "common/text/TextEncoding.h"

#include <cstring>

#include "common/text/WideString.h"

namespace zcore {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool is_high_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Stores a size in a 32-bit out value; texts whose size does not fit are
// refused rather than reported with a wrapped size.
Status store_size(uint64_t size, uint32_t* bytes) {
  if (size > UINT32_MAX) return kInvalidArgument;
  if (bytes) *bytes = static_cast<uint32_t>(size);
  return kOk;
}

Status utf8_to_wide(char16_t* dst, const char* src, uint32_t* bytes) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(src);
  const size_t n = std::strlen(src);
  uint64_t units = 0;
  size_t i = 0;
  while (i < n) {
    uint32_t cp = 0;
    // The decoder is bounded by the bytes before the terminator, so a
    // sequence cut short by the NUL is reported, never read past.
    const size_t left = n - i;
    const int len = utf8Decode(&cp, in + i, left > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(left));
    // On this path dst may hold units without a terminator and bytes is not set, so neither result
    // is usable.
    if (len < 0) return kTextMalformed;
    i += static_cast<size_t>(len);
    if (cp < 0x10000) {
      if (dst) dst[units] = static_cast<char16_t>(cp);
      units += 1;
    } else if (cp <= 0x10FFFF) {
      // U+1F600 gives v = 0xF600, split into its upper and lower ten bits: 0xD83D and 0xDE00.
      const uint32_t v = cp - 0x10000;
      if (dst) {
        dst[units] = static_cast<char16_t>(0xD800 + (v >> 10));
        dst[units + 1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
      }
      units += 2;
    } else {
      // Values above 0x10FFFF decode but have no surrogate pair, so one replacement unit takes
      // their place.
      if (dst) dst[units] = kReplacement;
      units += 1;
    }
  }
  if (dst) dst[units] = 0;
  return store_size(2 * (units + 1), bytes);
}

Status latin1_to_wide(char16_t* dst, const char* src, uint32_t* bytes) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(src);
  uint64_t i = 0;
  // The unsigned view matters: through a signed char, byte 0xE9 would widen to 0xFFE9 instead of
  // 0x00E9.
  for (; in[i]; ++i)
    if (dst) dst[i] = in[i];
  if (dst) dst[i] = 0;
  return store_size(2 * (i + 1), bytes);
}

// Encoding 1: the source bytes are UTF-16 units (possibly unaligned).
Status utf16_to_wide(char16_t* dst, const char* src, uint32_t* bytes) {
  uint64_t i = 0;
  for (;; ++i) {
    char16_t u;
    std::memcpy(&u, src + 2 * i, sizeof u);
    if (dst) dst[i] = u;
    // Tested after the store so the terminator is copied too. Only a whole zero unit ends the
    // text, as one zero byte is half of a unit like 'A'.
    if (u == 0) break;
  }
  return store_size(2 * (i + 1), bytes);
}

Status wide_to_utf8(const char16_t* src, char* dst, uint32_t* bytes) {
  uint8_t* out = reinterpret_cast<uint8_t*>(dst);
  uint64_t pos = 0;
  for (size_t i = 0; src[i]; ++i) {
    uint32_t cp = src[i];
    // Reading src[i + 1] stays inside the text, since at worst it is the terminator. A surrogate
    // without its partner is encoded alone, as three bytes.
    if (is_high_surrogate(cp) && is_low_surrogate(src[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00u);
      ++i;
    }
    const int len = utf8Encode(out ? out + pos : nullptr, cp, 6);
    if (len < 0) break;  // cannot happen for code points below 0x110000
    pos += static_cast<uint64_t>(len);
  }
  if (out) out[pos] = 0;
  return store_size(pos + 1, bytes);
}

Status wide_to_latin1(const char16_t* src, char* dst, uint32_t* bytes) {
  uint64_t i = 0;
  // Only the low byte is kept, so 0x0141 becomes 'A'; text outside Latin-1 does not survive a
  // round trip.
  for (; src[i]; ++i)
    if (dst) dst[i] = static_cast<char>(src[i] & 0xFF);
  if (dst) dst[i] = 0;
  return store_size(i + 1, bytes);
}

Status wide_to_utf16(const char16_t* src, char* dst, uint32_t* bytes) {
  const uint64_t units = wide_length(src);
  if (dst) std::memcpy(dst, src, static_cast<size_t>(2 * (units + 1)));
  return store_size(2 * (units + 1), bytes);
}

}  // namespace

Status toWide(char16_t* dst, const char* src, TextEncoding encoding, uint32_t* bytes) {
  if ((!dst && !bytes) || !src) return kTextNothingToDo;
  switch (encoding) {
    case kEncodingLatin1: return latin1_to_wide(dst, src, bytes);
    case kEncodingUtf16: return utf16_to_wide(dst, src, bytes);
    case kEncodingUtf8: return utf8_to_wide(dst, src, bytes);
    default: return kInvalidArgument;
  }
}

Status fromWide(const char16_t* src, char* dst, TextEncoding encoding, uint32_t* bytes) {
  if ((!dst && !bytes) || !src) return kTextNothingToDo;
  switch (encoding) {
    case kEncodingLatin1: return wide_to_latin1(src, dst, bytes);
    case kEncodingUtf16: return wide_to_utf16(src, dst, bytes);
    case kEncodingUtf8: return wide_to_utf8(src, dst, bytes);
    default: return kInvalidArgument;
  }
}

// Answers the bytes used, -1 for an invalid sequence or -2 when more bytes are needed; out is
// written only on success. E2 82 AC builds 0x2, 0x82, then 0x20AC.
int utf8Decode(uint32_t* out, const uint8_t* bytes, uint32_t available) {
  if (available == 0) return -2;
  const uint8_t b0 = bytes[0];
  if (b0 < 0x80) {
    *out = b0;
    return 1;
  }
  // Sequence length, the lead byte's payload bits and the smallest second
  // byte that is not an overlong form.
  uint32_t need;
  uint32_t cp;
  uint8_t min_b1 = 0x80;
  if (b0 < 0xC2) return -1;  // continuation byte, or an overlong 2-byte lead
  if (b0 < 0xE0) {
    need = 2;
    cp = b0 & 0x1F;
  } else if (b0 < 0xF0) {
    need = 3;
    cp = b0 & 0x0F;
    // After E0, a second byte below A0 would give a value under 0x800, which two bytes can already
    // hold.
    if (b0 == 0xE0) min_b1 = 0xA0;
  } else if (b0 < 0xF8) {
    need = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) min_b1 = 0x90;
  } else if (b0 < 0xFC) {
    need = 5;
    cp = b0 & 0x03;
    if (b0 == 0xF8) min_b1 = 0x88;
  } else if (b0 < 0xFE) {
    need = 6;
    cp = b0 & 0x01;
    if (b0 == 0xFC) min_b1 = 0x84;
  } else {
    return -1;
  }
  // Check the bytes that are there first: a bad byte is invalid however
  // many bytes follow; only a valid but short start is "too few".
  const uint32_t present = available < need ? available : need;
  for (uint32_t k = 1; k < present; ++k) {
    const uint8_t b = bytes[k];
    if (b < 0x80 || b > 0xBF) return -1;
    if (k == 1 && b < min_b1) return -1;
    cp = cp << 6 | (b & 0x3F);
  }
  if (present < need) return -2;
  *out = cp;
  return static_cast<int>(need);
}

int utf8Encode(uint8_t* out, uint32_t code_point, uint32_t room) {
  int len;
  if (code_point < 0x80)
    len = 1;
  else if (code_point < 0x800)
    len = 2;
  else if (code_point < 0x10000)
    len = 3;
  else if (code_point < 0x200000)
    len = 4;
  else if (code_point < 0x4000000)
    len = 5;
  else if (code_point <= 0x7FFFFFFF)
    len = 6;
  else
    return -1;
  // A null out asks for the length alone and ignores room; the measuring pass of wide_to_utf8
  // relies on this.
  if (!out) return len;
  if (room < static_cast<uint32_t>(len)) return -2;
  if (len == 1) {
    out[0] = static_cast<uint8_t>(code_point);
    return 1;
  }
  static constexpr uint8_t kLeadMarks[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  uint32_t v = code_point;
  // Fills from the last byte, six bits each, leaving the top bits for the lead: 0x20AC stores AC,
  // then 82, then E2.
  for (int k = len - 1; k > 0; --k) {
    out[k] = static_cast<uint8_t>(0x80 | (v & 0x3F));
    v >>= 6;
  }
  out[0] = static_cast<uint8_t>(kLeadMarks[len] | v);
  return len;
}

// Measuring also validates, so malformed text fails before out is resized. On success the size of
// out counts the terminator.
Status decode_utf8(GVector<char16_t>& out, const char* text) {
  uint32_t bytes = 0;
  Status s = toWide(nullptr, text, kEncodingUtf8, &bytes);
  if (s != kOk) return s;
  if (out.resize(bytes / 2) != 0) return kGrowthFailed;
  return toWide(out.data(), text, kEncodingUtf8, nullptr);
}

}  // namespace zcore

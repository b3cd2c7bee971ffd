#pragma once
// Conversions between narrow text and the engine's UTF-16 text. Every
// conversion goes through toWide or fromWide, selected by a text encoding
// number (a dataset declares the encoding of its texts in its header).
//
// Sizes reported by the conversions are in bytes and include the
// terminator: UTF-16 sizes are 2 x (units + 1), narrow sizes the byte count
// including the NUL. Measuring and converting are the same pass (a null
// target only measures), so callers measure, allocate once and convert.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/core/Status.h"

namespace zcore {

using TextEncoding = uint32_t;

enum : TextEncoding {
  kEncodingLatin1 = 0,  // one byte per unit; a unit keeps only its low byte
  kEncodingUtf16 = 1,   // the narrow side is itself UTF-16, copied unchanged
  kEncodingUtf8 = 2,    // 1 to 6 byte sequences, code points up to 0x7FFFFFFF
};

// Local results of the conversions (next to 0 and kInvalidArgument for an
// unknown encoding).
enum : Status {
  kTextNothingToDo = 2,   // neither a target nor a size was asked for
  kTextMalformed = 6,     // UTF-8 input malformed or cut short
};

// Converts the NUL-terminated narrow text src into UTF-16 at dst (null dst
// only measures); *bytes (may be null) receives the UTF-16 size in bytes
// including the terminator. For encoding 1, src holds UTF-16 units.
// UTF-8 code points above U+FFFF become a surrogate pair; code points above
// U+10FFFF, which UTF-16 cannot hold, become U+FFFD. Malformed or cut-short
// UTF-8 answers kTextMalformed with dst holding the units converted so far,
// unterminated. Both dst and bytes null (or src null): kTextNothingToDo.
// Unknown encoding: kInvalidArgument.
Status toWide(char16_t* dst, const char* src, TextEncoding encoding, uint32_t* bytes);

// Converts the NUL-terminated UTF-16 text src into the encoding at dst (null
// dst only measures); *bytes (may be null) receives the output size in bytes
// including the terminator. UTF-8: a surrogate pair becomes one 4-byte
// sequence; any other unit, a lone surrogate included, is encoded by itself.
// Latin-1 keeps the low byte of each unit. Both dst and bytes null (or src
// null): kTextNothingToDo. Unknown encoding: kInvalidArgument.
Status fromWide(const char16_t* src, char* dst, TextEncoding encoding, uint32_t* bytes);

// Decodes one UTF-8 sequence (RFC 2279 forms of 1 to 6 bytes) from at most
// `available` bytes: answers its length and stores the code point in *out;
// -1 for an invalid sequence (a bad lead or continuation byte, an overlong
// form); -2 when the bytes present are a valid start but fewer than the
// sequence needs. Never reads more than `available` bytes. Code points
// 0xD800 to 0xDFFF are not rejected.
int utf8Decode(uint32_t* out, const uint8_t* bytes, uint32_t available);

// Encodes one code point in its shortest form: answers the length 1 to 6
// (out null: only the length); -1 above 0x7FFFFFFF; -2 when room is smaller
// than the length.
int utf8Encode(uint8_t* out, uint32_t code_point, uint32_t room);

// UTF-8 text into a vector of UTF-16 units (the terminator included in its
// size): toWide's result, or kGrowthFailed when the vector cannot grow.
Status decode_utf8(GVector<char16_t>& out, const char* text);

}  // namespace zcore

#pragma once
// The packed numbers of the city index's ".ref" and ".dat" files: an
// unsigned 32-bit value as base-128 digits, least significant first, one
// per byte; a byte below 128 is a digit and the number goes on, the first
// byte of 128 or more is the last digit plus 128. Digits are summed in
// wrapping 32-bit arithmetic. 0 is 80, 127 FF, 128 00 81, 16384 00 00 81.
//
// An offset list (".ref") is a packed count followed by that many packed
// numbers. Readers answer 0, or 2 when the file is not open; a read that
// fails or ends the file ends the number or list with what was read.
#include <cstdint>

#include "common/containers/GVector.h"

namespace zcore {

class GFile;

// Bytes read per chunk of an offset list.
constexpr uint32_t kPackedListChunk = 8000;
// Bytes of the longest packed form of a 32-bit value.
constexpr uint32_t kPackedNumberMaxBytes = 5;

// Reads one number a byte per read call; *value is 0 first and takes each
// digit as it comes.
uint32_t read_packed_number(GFile& file, uint32_t* value);

// Writes the value's digits (at least one) with one write call.
uint32_t write_packed_number(GFile& file, uint32_t value);

// The packed form of value into out (room for kPackedNumberMaxBytes);
// answers its length.
uint32_t encode_packed_number(uint32_t value, uint8_t* out);

// Reads one list in chunks of kPackedListChunk bytes (numbers may cross a
// chunk's end) and appends its values to out. Room is reserved for no more
// values than the bytes left in the file can hold, so a hostile count
// allocates nothing beyond the file's size.
uint32_t read_packed_list(GFile& file, GVector<uint32_t>& out);

}  // namespace zcore

#pragma once
// Decompression of one gzip member (RFC 1952) into a byte vector.
#include <cstdint>

#include "common/containers/GVector.h"

namespace zcore {

// Appends the decompressed bytes of the gzip member at data to out, growing
// it 256 bytes at a time, and answers out's size: a multiple of 256 past its
// old size, the bytes that the last step did not fill being 0. Answers -1 for
// null data or size 0, for a damaged or truncated member and when out cannot
// grow (out then keeps what was decompressed, zero past it); 0, with out
// unchanged, when data does not begin with the bytes 1F 8B.
int32_t gunzip(const void* data, uint32_t size, GVector<unsigned char>& out);

}  // namespace zcore

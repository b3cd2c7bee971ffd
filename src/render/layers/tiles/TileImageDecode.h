#pragma once
// Decoding of image tiles (wavelet or JPEG, JPEG tried first) and the
// disk-cache form of downloaded tiles, whose bytes 0-3 and 6-9 carry the two
// cache markers.
#include <cstdint>

#include "render/image/BMCacheEntry.h"

namespace zcore {

// A new entry with key (key0, key1) for the decoded image in format (0 or
// 4), skipping skip_levels wavelet levels; null when it does not decode.
BMCacheEntry* decode_tile_entry(const uint8_t* data, uint32_t size, uint32_t key0, uint32_t key1, uint32_t format,
                                uint16_t skip_levels);

// A cache file's bytes as decodable image: a file that starts with the
// second marker decodes from byte 4 (*start = 4); one that starts with the
// first marker gets its JPEG start bytes back in place (bytes are changed).
// Other files decode as they are.
void unmark_cached_tile(uint8_t* bytes, uint32_t size, uint32_t* start);

// Puts both markers into a downloaded image of 10 bytes or more (false for
// a shorter one, which is left alone).
bool mark_downloaded_tile(uint8_t* bytes, uint32_t size);

// The decoded entry of a cache file's bytes (which are changed), or null.
BMCacheEntry* decode_cached_tile(uint8_t* bytes, uint32_t size, uint32_t key0, uint32_t key1, uint32_t format);

}  // namespace zcore

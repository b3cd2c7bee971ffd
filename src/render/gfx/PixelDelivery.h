#pragma once
// Delivery of the renderer's internal 32-bit buffer (bytes R, G, B, A) into
// a caller's buffer of another layout: bound with format code 3 (B, G, R,
// A) or 4 (24-bit R, G, B). Strides and pitches may differ; no row is read
// or written past width pixels.
#include <cstdint>

namespace zcore {

void deliver_bgra(const uint32_t* src, int32_t src_stride, int32_t width, int32_t height, uint8_t* dst,
                  uint32_t dst_pitch);
void deliver_rgb24(const uint32_t* src, int32_t src_stride, int32_t width, int32_t height, uint8_t* dst,
                   uint32_t dst_pitch);

}  // namespace zcore

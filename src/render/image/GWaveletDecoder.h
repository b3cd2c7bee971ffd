#pragma once
// The engine's wavelet raster format for bitmap tiles: a 16-bit header
// (width W, height H, base width w0, base height h0), then run-length coded
// coefficient bytes of the luminance plane (W x H) and of two chroma planes
// (W x H/2 each), inverted level by level with an integer lifting step.
#include <cstdint>

namespace zcore {

class GWaveletDecoder {
 public:
  enum Mode : uint32_t { kWaveletOnly = 0, kJpegFirst = 1 };

  // The two parameters are kept but not used by decoding (callers pass
  // 1024 and 3).
  GWaveletDecoder(uint16_t param, uint8_t param2, uint32_t mode = kWaveletOnly);
  ~GWaveletDecoder();
  GWaveletDecoder(const GWaveletDecoder&) = delete;
  GWaveletDecoder& operator=(const GWaveletDecoder&) = delete;

  // 0 with a new pixel buffer (free with mem_free) in format 0, 4 or 5; 1
  // for a bad header or mode, a corrupt or truncated stream, an unsupported
  // format or missing memory. In mode 1 a JPEG result other than 4 is
  // returned as it is.
  uint32_t decode(const uint8_t* data, uint32_t size, uint32_t* width, uint32_t* height, uint8_t** pixels,
                  uint32_t format, uint16_t skip_levels);
  void release();

  uint32_t levels() const { return m_levels; }
  uint32_t mode() const { return m_mode; }
  void set_mode(uint32_t mode) { m_mode = mode; }

 private:
  int16_t* m_line = nullptr;
  uint16_t m_param;
  uint8_t m_param2;
  uint32_t m_levels = 0;
  uint32_t m_mode;
};

}  // namespace zcore

// Image tiles: a 256 x 256 JPEG tile decoded by decode_jpeg_image beside
// libjpeg's own decode of the same bytes (the reference), a tile decoded
// from its disk-cache form (markers restored first) and a tile found in the
// layer's bitmap cache.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <vector>

#include "common/memory/Mem.h"
#include "fixtures/JpegWriter.h"
#include "fixtures/TilePackageWriter.h"
#include "render/image/JpegDecoder.h"
#include "render/layers/tiles/GRenderLayer_geobitmap.h"
#include "render/layers/tiles/TileImageDecode.h"

namespace {

const zgeo_fixtures::Bytes& tile_jpeg() {
  static const zgeo_fixtures::Bytes bytes = zgeo_fixtures::write_test_jpeg(256, 256, 3, 85);
  return bytes;
}

void BM_DecodeJpegImage(benchmark::State& state) {
  const auto& b = tile_jpeg();
  for (auto _ : state) {
    uint8_t* px = nullptr;
    uint32_t w = 0, h = 0;
    if (zcore::decode_jpeg_image(b.data(), static_cast<uint32_t>(b.size()), 0, &px, &w, &h) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(px[0]);
    zcore::mem_free(&px);
  }
}
BENCHMARK(BM_DecodeJpegImage);

struct JumpError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Reference: libjpeg's decode of the same bytes into R, G, B rows.
void BM_LibjpegDecodeReference(benchmark::State& state) {
  const auto& b = tile_jpeg();
  std::vector<uint8_t> rows(256 * 256 * 3);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    JumpError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JumpError*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
      jpeg_destroy_decompress(&cinfo);
      state.SkipWithError("decode failed");
      break;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, b.data(), static_cast<unsigned long>(b.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = rows.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(rows[0]);
  }
}
BENCHMARK(BM_LibjpegDecodeReference);

// A cold tile: its disk-cache bytes unmarked and decoded into an entry.
void BM_TileFromCacheFile(benchmark::State& state) {
  const zgeo_fixtures::Bytes file = zgeo_fixtures::write_marked_tile_file(tile_jpeg());
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    bytes.assign(file.begin(), file.end());
    std::unique_ptr<zcore::BMCacheEntry> e(
        zcore::decode_cached_tile(bytes.data(), static_cast<uint32_t>(bytes.size()), 1, 0, 0));
    benchmark::DoNotOptimize(e.get());
  }
}
BENCHMARK(BM_TileFromCacheFile);

// A warm tile: found in the layer's bitmap cache.
void BM_TileFromBitmapCache(benchmark::State& state) {
  zcore::GRenderLayer_geobitmap layer(96);
  zgeo_fixtures::Bytes jpeg = tile_jpeg();
  layer.complete_tile({0x5000, 0}, true, false, jpeg.data(), static_cast<uint32_t>(jpeg.size()));
  for (auto _ : state) benchmark::DoNotOptimize(layer.get_tile(0x5000, nullptr, nullptr));
}
BENCHMARK(BM_TileFromBitmapCache);

}  // namespace

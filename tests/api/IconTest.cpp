/*
 * Checks how an icon takes in image bytes: the format is detected first, then BMP and unrecognised
 * bytes are kept as they are while a JPEG is decoded into a 32-bit BMP. An icon has a body, which
 * makes it valid, and the body may or may not hold bytes; several tests turn on that difference.
 * Copies share their bytes, and failed allocations show up in the getters instead of as
 * exceptions.
 */
#include "zgeo/Icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "IconFormat.h"
#include "api/FailingNew.h"
#include "fixtures/JpegWriter.h"

using zgeo::Icon;
using zgeo::IconFormat;
using zgeo::SizeInPixels;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, whatever the host's byte order. The caller makes sure that at + 1 is
// inside the vector.
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// n bytes starting with "BM", width and height as 16-bit values at 18 and
// 22, the upper halves of the 32-bit header fields set to show they are not
// read.
Bytes bmp_bytes(uint32_t n, uint16_t width, int16_t height) {
  // n must be at least 26, since the last put16 below writes bytes 24 and 25.
  Bytes b(n, 0x11);
  b[0] = 'B';
  b[1] = 'M';
  put16(b, 18, width);
  put16(b, 20, 0x7777);
  // A negative height keeps its two's complement bits: -32 is stored as 0xFFE0.
  put16(b, 22, static_cast<uint16_t>(height));
  put16(b, 24, 0x7777);
  return b;
}

// A 6 x 4 JPEG of one colour.
Bytes solid_jpeg(uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 6 * 4; ++i) px.insert(px.end(), {r, g, b});
  return zgeo_fixtures::write_jpeg(px.data(), 6, 4, 3);
}

// The top byte is widened to unsigned first; as an int, a value of 0x80 or more shifted by 24
// would reach the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

TEST(Icon, FormatDetection) {
  struct Case {
    const char* name;
    Bytes bytes;
    IconFormat format;
  };
  // The four letters at offset 6 are overwritten in an otherwise good JPEG, to show that this
  // spelling is recognised as well.
  Bytes fifj = zgeo_fixtures::write_test_jpeg(8, 8);
  std::memcpy(fifj.data() + 6, "FIFJ", 4);
  // Ten bytes is the shortest input that can hold the mark, in bytes 6 to 9.
  Bytes jfif_short(10, 0);
  std::memcpy(jfif_short.data() + 6, "JFIF", 4);
  // One byte too short for a BMP, so the mark at offset 6 decides although the data starts with
  // "BM".
  Bytes bm_jfif = bmp_bytes(53, 1, 1);
  std::memcpy(bm_jfif.data() + 6, "JFIF", 4);
  // The limit of 54 bytes is a BMP's 14-byte file header plus its 40-byte info header.
  const Case cases[] = {
      {"BM of 54 bytes", bmp_bytes(54, 1, 1), IconFormat::Bmp},
      {"BM of 53 bytes", bmp_bytes(53, 1, 1), IconFormat::Raw},
      {"BM of 53 bytes with JFIF", bm_jfif, IconFormat::Jpeg},
      {"9 bytes", Bytes(9, 'J'), IconFormat::Raw},
      {"JFIF in 10 bytes", jfif_short, IconFormat::Jpeg},
      {"JPEG", zgeo_fixtures::write_test_jpeg(8, 8), IconFormat::Jpeg},
      {"FIFJ", fifj, IconFormat::Jpeg},
      {"SVG text", Bytes{'<', 's', 'v', 'g', ' ', 'x', 'm', 'l', 'n', 's', '>'}, IconFormat::Raw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(zgeo::detect_icon_format(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.format);
  }
  // A null pointer is answered without reading, even with a length of 100.
  EXPECT_EQ(zgeo::detect_icon_format(nullptr, 100), IconFormat::Raw);
}

TEST(Icon, KeepsBmpAndRawBytesWhole) {
  struct Case {
    const char* name;
    Bytes bytes;
    SizeInPixels size;
  };
  // A negative height marks a BMP stored top row first, and the icon reports its absolute value.
  // For -32768 that is 32768, which no longer fits 16 signed bits, so the sign has to be dropped
  // in a wider type. Raw bytes have no known size and report the default one.
  const Case cases[] = {
      {"BMP", bmp_bytes(60, 40, 30), SizeInPixels(40, 30)},
      {"top-down BMP", bmp_bytes(60, 16, -32), SizeInPixels(16, 32)},
      {"widest BMP", bmp_bytes(54, 0xFFFF, -32768), SizeInPixels(0xFFFF, 32768)},
      {"9 raw bytes", Bytes(9, 0x42), SizeInPixels()},
      {"SVG", Bytes{'<', 's', 'v', 'g', '/', '>', ' ', ' ', ' ', ' ', ' '}, SizeInPixels()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Icon icon(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    EXPECT_TRUE(icon.is_valid());
    ASSERT_EQ(icon.get_buffer_size(), c.bytes.size());
    EXPECT_EQ(Bytes(icon.get_buffer(), icon.get_buffer() + icon.get_buffer_size()), c.bytes);
    // The icon must hold its own copy, so the caller's buffer may go away afterwards.
    EXPECT_NE(icon.get_buffer(), c.bytes.data());
    EXPECT_EQ(icon.get_icon_size(), c.size);
  }
}

TEST(Icon, JpegBecomesA32BitBmp) {
  const Bytes jpeg = solid_jpeg(200, 40, 90);
  Bytes fifj = jpeg;
  std::memcpy(fifj.data() + 6, "FIFJ", 4);
  // The cast gives both list entries the same pointer type, without which the list's type could
  // not be deduced. Both spellings of the mark must decode alike.
  for (const Bytes* bytes : {&jpeg, static_cast<const Bytes*>(&fifj)}) {
    const Icon icon(bytes->data(), static_cast<uint32_t>(bytes->size()));
    // 54 header bytes and 6 x 4 pixels of 4 bytes make 150.
    ASSERT_EQ(icon.get_buffer_size(), 54u + 6 * 4 * 4);
    EXPECT_EQ(icon.get_icon_size(), SizeInPixels(6, 4));
    const uint8_t* bmp = icon.get_buffer();
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(bmp + 18), 6u);
    EXPECT_EQ(static_cast<int32_t>(le32(bmp + 22)), -4);  // top row first
    // Byte 28 holds the low byte of the bits per pixel.
    EXPECT_EQ(bmp[28], 32);
    // Pixels blue, green, red, alpha.
    for (uint32_t i = 0; i < 6 * 4; ++i) {
      const uint8_t* px = bmp + 54 + 4 * i;
      // JPEG is lossy, so the colours may be off by up to 3; alpha is set by the conversion and
      // must be exact.
      EXPECT_NEAR(px[0], 90, 3);
      EXPECT_NEAR(px[1], 40, 3);
      EXPECT_NEAR(px[2], 200, 3);
      EXPECT_EQ(px[3], 255);
    }
  }
}

TEST(Icon, BrokenJpegLeavesABodyWithoutBytes) {
  const Bytes jpeg = zgeo_fixtures::write_test_jpeg(16, 16);
  // Eleven bytes keep the mark at offsets 6 to 9, so the data is still taken for a JPEG and it is
  // the decoding that fails.
  Bytes garbled(jpeg.begin(), jpeg.begin() + 11);
  garbled.resize(200, 0x00);
  const Bytes cases[] = {
      Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)),
      garbled,
      Bytes(jpeg.begin(), jpeg.begin() + 12),
  };
  for (const Bytes& b : cases) {
    SCOPED_TRACE(b.size());
    const Icon icon(b.data(), static_cast<uint32_t>(b.size()));
    // The icon stays valid because its body exists. The undecodable input is not kept as raw bytes
    // either.
    EXPECT_TRUE(icon.is_valid());
    EXPECT_EQ(icon.get_buffer(), nullptr);
    EXPECT_EQ(icon.get_buffer_size(), 0u);
    EXPECT_FALSE(icon.get_icon_size().is_valid());
  }
}

TEST(Icon, WithoutBytesOrWithoutBody) {
  const Icon none;
  EXPECT_FALSE(none.is_valid());
  EXPECT_EQ(none.get_buffer(), nullptr);
  EXPECT_EQ(none.get_buffer_size(), 0u);
  EXPECT_FALSE(none.get_icon_size().is_valid());
  const Icon null_data(nullptr, 60);
  // Null data with a length of 60 gives a body without bytes, unlike the default constructor,
  // which makes no body.
  EXPECT_TRUE(null_data.is_valid());
  EXPECT_EQ(null_data.get_buffer(), nullptr);
  EXPECT_EQ(null_data.get_buffer_size(), 0u);
  // A copy of an icon without body is a valid icon without bytes.
  const Icon copy(none);
  EXPECT_TRUE(copy.is_valid());
  EXPECT_EQ(copy.get_buffer(), nullptr);
  // The temporary vector is gone after this statement; the icon lives on its own copy.
  Icon assigned(bmp_bytes(60, 1, 1).data(), 60);
  assigned = none;
  EXPECT_TRUE(assigned.is_valid());
  EXPECT_EQ(assigned.get_buffer_size(), 0u);
}

TEST(Icon, CopiesShareTheBytes) {
  const Bytes b = bmp_bytes(60, 40, 30);
  // Held by pointer so that it can be destroyed before the copies.
  auto first = std::make_unique<Icon>(b.data(), 60);
  const uint8_t* bytes = first->get_buffer();
  Icon second(*first);
  Icon third;
  third = *first;
  // Equal addresses show that the bytes are shared, not duplicated.
  EXPECT_EQ(second.get_buffer(), bytes);
  EXPECT_EQ(third.get_buffer(), bytes);
  EXPECT_EQ(second.get_icon_size(), SizeInPixels(40, 30));
  first.reset();
  // The bytes outlive the first icon (ASan would see a freed block).
  EXPECT_EQ(Bytes(second.get_buffer(), second.get_buffer() + 60), b);
  const Icon& itself = third;  // assignment to itself
  // Assigning an icon to itself must not release the bytes before taking them over again.
  third = itself;
  EXPECT_EQ(third.get_buffer(), bytes);
  // Giving third new bytes must leave the block that second still uses alone.
  third = Icon(Bytes(9, 1).data(), 9);
  EXPECT_EQ(Bytes(second.get_buffer(), second.get_buffer() + 60), b);
}

TEST(Icon, FailedAllocationsKeepThePreviousState) {
  const Bytes b = bmp_bytes(60, 40, 30);
  const Icon source(b.data(), 60);
  Icon target(Bytes(9, 7).data(), 9);
  // The address is kept so that the check after the scope can tell the old block from a fresh one
  // with equal contents.
  const uint8_t* old_bytes = target.get_buffer();
  {
    zgeo_test::ScopedFailingNew fail(0);
    // The assignment needs memory for a new body, and must get it before letting go of the old
    // one.
    target = source;
    const Icon copy(source);
    EXPECT_FALSE(copy.is_valid());
    const Icon made(b.data(), 60);
    EXPECT_FALSE(made.is_valid());
  }
  EXPECT_EQ(target.get_buffer(), old_bytes);
  EXPECT_EQ(target.get_buffer_size(), 9u);
  // The body is there but its bytes are not.
  {
    // Allocation 0, the body, succeeds and the later ones fail. This depends on the constructor
    // asking for the body first and the bytes second.
    zgeo_test::ScopedFailingNew fail(1);
    const Icon made(b.data(), 60);
    EXPECT_TRUE(made.is_valid());
    EXPECT_EQ(made.get_buffer_size(), 0u);
    EXPECT_FALSE(made.get_icon_size().is_valid());
  }
}

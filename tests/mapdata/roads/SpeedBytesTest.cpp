/*
 * Encodes speeds with the fixture writers and checks what decode_speed_bytes makes of them. A
 * segment either takes a palette entry or repeats the value before it. The tests go through the
 * local decode(), which sizes the output first because the decoder gets only a raw pointer and a
 * count.
 */
#include "mapdata/roads/SpeedBytes.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/GuardedBytes.h"
#include "fixtures/StreetAttrWriter.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;

namespace {

Status decode(const Bytes& bytes, uint32_t count, std::vector<uint8_t>& out) {
  GuardedBytes guarded(bytes);
  // The 0xEE filler makes an entry the decoder left unwritten show up in a comparison instead of
  // passing as 0.
  out.assign(count, 0xEE);
  return decode_speed_bytes(guarded.data(), static_cast<uint32_t>(guarded.size()), count, out.data());
}

}  // namespace

TEST(SpeedBytes, RoundTrips) {
  const std::vector<std::vector<uint32_t>> cases = {
      {},
      {0, 0, 0},
      {50, 50, 50, 30, 30, 50, 0, 130},
      {255, 1, 254, 2, 253},
  };
  for (const auto& values : cases) {
    std::vector<uint8_t> out;
    ASSERT_EQ(decode(zgeo_fixtures::write_speed_package(values), static_cast<uint32_t>(values.size()), out), kOk);
    EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.end()), values);
  }
  std::vector<uint32_t> many;
  // 7 is odd, so every run of 256 values holds each byte value once, 0 and 255 included.
  for (uint32_t i = 0; i < 1000; ++i) many.push_back(i * 7 % 256);
  std::vector<uint8_t> out;
  ASSERT_EQ(decode(zgeo_fixtures::write_speed_package(many), 1000, out), kOk);
  EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.end()), many);
}

// Palette values above 255 are held to 255; a 0 bit keeps the value before.
TEST(SpeedBytes, PaletteCapAndRepeats) {
  // Here -1 stands for a repeat. The first has nothing before it and gives 0; index 0 gives 300,
  // held to 255, and index 1 gives 40.
  const Bytes bytes = zgeo_fixtures::write_speed_package_raw({300, 40, 1000}, 4, {-1, 0, -1, 1, 2, -1}, 1);
  std::vector<uint8_t> out;
  ASSERT_EQ(decode(bytes, 6, out), kOk);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 255, 255, 40, 255, 255}));
}

TEST(SpeedBytes, BadPackagesFail) {
  // One entry over the limit of 256.
  std::vector<uint32_t> palette(257, 10);
  const struct {
    const char* what;
    Bytes bytes;
    uint32_t count;
  } cases[] = {
      {"palette above 256", zgeo_fixtures::write_speed_package_raw(palette, 4, {0}, 0), 1},
      {"index past the palette", zgeo_fixtures::write_speed_package_raw({10, 20}, 5, {0, 2}, 2), 2},
      {"fewer segments than asked", zgeo_fixtures::write_speed_package_raw({10}, 5, {0, -1}, 1), 40},
      {"empty", {}, 1},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    EXPECT_EQ(decode(c.bytes, c.count, out), kCorruptRecord) << c.what;
  }
  // 256 entries fit.
  palette.resize(256);
  // Index 255 is the last entry of the shortened palette.
  std::vector<uint8_t> out;
  EXPECT_EQ(decode(zgeo_fixtures::write_speed_package_raw(palette, 4, {255}, 8), 1, out), kOk);
}

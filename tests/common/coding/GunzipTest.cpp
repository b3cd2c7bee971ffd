/*
 * Checks gunzip on gzip members that gzip_bytes builds in memory from seeded payloads. Output is
 * appended to the vector in steps of 256 bytes with a zeroed tail, so steps_for predicts the size
 * after success and expect_prefix_then_zeros checks what a failed call leaves behind. Results come
 * in three kinds: the vector's new size, 0 for input without the gzip magic, and -1 for absent,
 * damaged or cut input and for failed growth. The last two tests steer or count allocations
 * through ScopedAllocFailure.
 */
#include "common/coding/Gunzip.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fixtures/GuardedBytes.h"
#include "fixtures/GzipWriter.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::gzip_bytes;
using zgeo_fixtures::GzipHeader;

namespace {

// Text without zero bytes, so a zeroed tail is told apart from the payload.
Bytes payload(size_t n, uint32_t seed = 1) {
  // The generator is seeded by the caller's number, so a failing case gives the same letters on
  // the next run.
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = static_cast<uint8_t>('a' + rng() % 26);
  return b;
}

// The answer for n bytes: whole steps of 256 bytes, at least one.
uint32_t steps_for(size_t n) { return static_cast<uint32_t>(n == 0 ? 256 : (n + 255) / 256 * 256); }

int32_t gunzip_guarded(const Bytes& member, GVector<unsigned char>& out) {
  GuardedBytes g(member);
  return gunzip(g.data(), static_cast<uint32_t>(g.size()), out);
}

// out holds `from` untouched bytes, then a prefix of `data`, then zeros.
void expect_prefix_then_zeros(const GVector<unsigned char>& out, uint32_t from, const Bytes& data,
                              const std::string& what) {
  // The loop stops at the first byte that differs from the payload, and from there only zeros
  // pass. A wrong letter in the middle therefore fails, but an empty prefix is accepted, so a test
  // that needs the whole payload must check more than this.
  uint32_t i = from;
  while (i < out.size() && i - from < data.size() && out[i] == data[i - from]) ++i;
  for (; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << what << " at " << i;
}

GzipHeader full_header() {
  GzipHeader h;
  // One subfield: two id bytes, its length 4 as a little-endian 16-bit number, then four data
  // bytes.
  h.extra = {'Z', 'G', 4, 0, 1, 2, 3, 4};
  h.name = "icon.svg";
  h.comment = "an icon";
  h.header_crc = true;
  return h;
}

}  // namespace

TEST(Gunzip, DecompressesIntoStepsOf256ZeroPadded) {
  const GzipHeader headers[] = {GzipHeader{}, full_header()};
  for (const auto& header : headers) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{255}, size_t{256}, size_t{257}, size_t{10000}}) {
      const Bytes data = payload(n);
      // Old heap contents in the vector's spare room must not come back.
      GVector<unsigned char> out;
      // The fill reaches 512 bytes past the expected size, so a tail that gunzip forgot to clear
      // would show as 0xAA.
      ASSERT_EQ(out.resize(steps_for(n) + 512, 0xAA), 0u);
      ASSERT_EQ(out.resize(0), 0u);
      const int32_t r = gunzip_guarded(gzip_bytes(data, header), out);
      // An empty payload still takes one step and gives 256, while 257 bytes need a second step
      // and give 512.
      ASSERT_EQ(r, static_cast<int32_t>(steps_for(n))) << n;
      ASSERT_EQ(out.size(), steps_for(n));
      for (uint32_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i < n ? data[i] : 0) << n << " at " << i;
    }
  }
}

TEST(Gunzip, AppendsToWhatTheVectorHolds) {
  GVector<unsigned char> out;
  ASSERT_EQ(out.resize(3, 7), 0u);
  const Bytes data = payload(300);
  // The result is the size of the whole vector, not the number of bytes added: 300 bytes round up
  // to 512, plus the 3 already there.
  EXPECT_EQ(gunzip_guarded(gzip_bytes(data), out), 3 + 512);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[2], 7);
  expect_prefix_then_zeros(out, 3, data, "append");
  // The prefix check alone would accept a payload that stops early, so the last byte is compared
  // too.
  EXPECT_EQ(out[3 + 299], data[299]);
}

TEST(Gunzip, RejectsWhatIsNoGzipMember) {
  const Bytes zlib_stream = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  const struct {
    const char* name;
    Bytes data;
    int32_t result;
  } cases[] = {
      {"zlib wrapper", zlib_stream, 0},
      {"text", {'<', 's', 'v', 'g', '>'}, 0},
      {"only the first magic byte", {0x1F}, 0},
      {"magic bytes swapped", {0x8B, 0x1F, 8, 0}, 0},
  };
  for (const auto& c : cases) {
    GVector<unsigned char> out;
    // Five earlier bytes show that a rejected input leaves the vector as it was.
    ASSERT_EQ(out.resize(5, 9), 0u);
    EXPECT_EQ(gunzip_guarded(c.data, out), c.result) << c.name;
    EXPECT_EQ(out.size(), 5u) << c.name;
    EXPECT_EQ(out[4], 9) << c.name;
  }
  GVector<unsigned char> out;
  const uint8_t magic[] = {0x1F, 0x8B};
  // Null or empty input is an error, -1, and not the 0 that stands for data of another format.
  EXPECT_EQ(gunzip(nullptr, 10, out), -1);
  EXPECT_EQ(gunzip(magic, 0, out), -1);
  EXPECT_EQ(out.size(), 0u);
}

TEST(Gunzip, DamagedMembersFail) {
  const Bytes data = payload(2000);
  const Bytes good = gzip_bytes(data, full_header());
  const Bytes plain = gzip_bytes(data);
  // The member is taken by value, so good and plain stay whole for the next case; at() throws if
  // an offset lies outside the member.
  auto patched = [](Bytes b, size_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t v : bytes) b.at(at++) = v;
    return b;
  };
  // The trailer holds the CRC-32 in its first four bytes and the payload size in the next four,
  // hence trailer + 4 for ISIZE below.
  const size_t trailer = plain.size() - zgeo_fixtures::kGzipTrailer;
  const GzipHeader h = full_header();
  // The extra field is a 2-byte length and its 8 bytes, so the name starts 10 bytes after the
  // fixed header. Name and comment each end in a zero byte, which puts the checksum 8 + 1 + 7 + 1
  // = 17 bytes further on.
  const size_t name_at = zgeo_fixtures::kGzipFixedHeader + 2 + h.extra.size();
  const size_t header_crc_at = name_at + h.name.size() + 1 + h.comment.size() + 1;
  const struct {
    const char* name;
    Bytes member;
    bool payload_intact;  // what inflate writes is the payload
  } cases[] = {
      // FEXTRA length beyond the bytes present.
      {"extra length 0xFFFF", patched(good, zgeo_fixtures::kGzipFixedHeader, {0xFF, 0xFF}), true},
      {"name without its terminator", Bytes(good.begin(), good.begin() + name_at + 3), true},
      {"header checksum", patched(good, header_crc_at, {static_cast<uint8_t>(good[header_crc_at] ^ 1)}), true},
      {"unknown compression method", patched(plain, 2, {7}), true},
      {"reserved flag bit", patched(plain, 3, {0x80}), true},
      {"damaged data", patched(plain, zgeo_fixtures::kGzipFixedHeader + 1, {0xFF, 0xFF, 0xFF}), false},
      {"CRC-32", patched(plain, trailer, {static_cast<uint8_t>(plain[trailer] ^ 1)}), true},
      // The stored size claims far more than the data holds: nothing is sized
      // from it.
      {"ISIZE", patched(plain, trailer + 4, {0xF0, 0xFF, 0xFF, 0x7F}), true},
  };
  for (const auto& c : cases) {
    GVector<unsigned char> out;
    EXPECT_EQ(gunzip_guarded(c.member, out), -1) << c.name;
    // 2000 bytes need 2048 in whole steps, so 4096 leaves room for growth by half but not for a
    // buffer sized from the false ISIZE.
    EXPECT_LE(out.capacity(), 4096u) << c.name;
    if (c.payload_intact) expect_prefix_then_zeros(out, 0, data, c.name);
  }
}

TEST(Gunzip, EveryTruncationFailsWithoutOverreading) {
  const Bytes data = payload(1500, 3);
  const Bytes member = gzip_bytes(data, full_header());
  // Cuts start at 2 because a lone first magic byte is answered with 0, not -1.
  for (size_t cut = 2; cut < member.size(); ++cut) {
    GVector<unsigned char> out;
    GuardedBytes g(member.data(), cut, cut % 4);
    EXPECT_EQ(gunzip(g.data(), static_cast<uint32_t>(cut), out), -1) << cut;
    expect_prefix_then_zeros(out, 0, data, "cut " + std::to_string(cut));
  }
}

TEST(Gunzip, FailsWhenTheVectorCannotGrow) {
  zgeo_test::AssertionCapture capture;  // failed allocations report
  const Bytes data = payload(5000);
  const Bytes member = gzip_bytes(data);
  {
    GVector<unsigned char> out;
    ScopedAllocFailure fail(0);
    EXPECT_EQ(gunzip_guarded(member, out), -1);
    EXPECT_EQ(out.size(), 0u);
  }
  {
    GVector<unsigned char> out;
    ScopedAllocFailure fail(1);  // the first growth works, the next does not
    EXPECT_EQ(gunzip_guarded(member, out), -1);
    // What was unpacked before the refused growth stays in the vector, so a caller must go by the
    // result and not by the size.
    EXPECT_GT(out.size(), 0u);
    EXPECT_LT(out.size(), data.size());
    expect_prefix_then_zeros(out, 0, data, "second growth");
  }
}

TEST(Gunzip, LongOutputGrowsGeometrically) {
  const Bytes data = payload(1 << 20);
  const Bytes member = gzip_bytes(data);
  GVector<unsigned char> out;
  ScopedAllocFailure count(UINT64_MAX);  // never fails, counts
  ASSERT_EQ(gunzip_guarded(member, out), static_cast<int32_t>(steps_for(data.size())));
  // 4096 steps of 256 bytes, far fewer reallocations.
  EXPECT_LE(count.allocations_seen(), 32u);
}

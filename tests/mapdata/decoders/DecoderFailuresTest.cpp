// Every decoded package kind under cut, flipped and out-of-memory
// conditions: decoding fails cleanly with its status and leaves nothing
// half-decoded, and whatever decodes can be walked safely.
#include <gtest/gtest.h>

#include <random>

#include "fixtures/DecoderWalk.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/SamplePackages.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using namespace zgeo_fixtures;

namespace {

// Built once from a fixed seed, so all tests share the same bytes, and a name and offset in a
// failure message point to the same place on the next run.
const std::vector<SamplePackage>& packages() {
  static const std::vector<SamplePackage> p = [] {
    std::mt19937 rng(1300);
    return sample_packages(rng);
  }();
  return p;
}

// failing is the number of the allocation that should fail, counted from 0. The default is too
// large to be reached, so nothing fails.
DecoderWalk walk(const SamplePackage& p, const uint8_t* data, size_t size, uint64_t failing = UINT64_MAX) {
  const GuardedBytes guarded(data, size);
  return walk_decoder(p.kind, p.context, guarded.data(), guarded.size(), failing);
}

}  // namespace

TEST(DecoderFailures, SamplesDecode) {
  ASSERT_EQ(packages().size(), 11u);
  for (const auto& p : packages()) {
    const DecoderWalk w = walk(p, p.bytes.data(), p.bytes.size());
    EXPECT_EQ(w.status, kOk) << p.name;
    EXPECT_EQ(w.problem, "") << p.name;
  }
}

TEST(DecoderFailures, EveryCutFails) {
  for (const auto& p : packages()) {
    // Requires the last byte of each sample to be needed for decoding. A sample with spare bytes
    // at its end would still decode when cut and fail here.
    for (size_t keep = 0; keep < p.bytes.size(); ++keep) {
      const DecoderWalk w = walk(p, p.bytes.data(), keep);
      EXPECT_NE(w.status, kOk) << p.name << " cut to " << keep;
      EXPECT_EQ(w.problem, "") << p.name << " cut to " << keep;
    }
  }
}

TEST(DecoderFailures, ByteFlipSweep) {
  uint32_t failed = 0;
  uint32_t runs = 0;
  for (const auto& p : packages()) {
    Bytes bytes = p.bytes;
    for (size_t i = 0; i < bytes.size(); ++i) {
      for (uint8_t mask : {0x01, 0x10, 0x80, 0xFF}) {
        bytes[i] ^= mask;
        const DecoderWalk w = walk(p, bytes.data(), bytes.size());
        // The second XOR restores the byte, so each run differs from the sample in one byte only.
        bytes[i] ^= mask;
        EXPECT_EQ(w.problem, "") << p.name << " byte " << i << " ^ " << int{mask};
        failed += w.status != kOk;
        ++runs;
      }
    }
  }
  // Most flips break the stream; some only change a value.
  EXPECT_GT(failed, runs / 4);
  // At least one flip must still decode, otherwise the sweep would never walk a changed but
  // accepted package.
  EXPECT_LT(failed, runs);
}

TEST(DecoderFailures, AllocationFailuresAreReported) {
  zgeo_test::AssertionCapture capture;
  for (const auto& p : packages()) {
    // A clean run counts the allocations, and the loop then fails each of them in turn. A count of
    // 0 would leave the loop empty and prove nothing.
    const uint64_t total = walk(p, p.bytes.data(), p.bytes.size()).allocations;
    ASSERT_GT(total, 0u) << p.name;
    for (uint64_t k = 0; k < total; ++k) {
      const DecoderWalk w = walk(p, p.bytes.data(), p.bytes.size(), k);
      EXPECT_EQ(w.status, kOutOfMemory) << p.name << " allocation " << k;
      EXPECT_EQ(w.problem, "") << p.name << " allocation " << k;
    }
  }
}

// The bounded bit reader against an unchecked loop over the same data, in
// the same run: plain fixed-width fields, Elias-gamma and Rice codes.
// Counters: bounded_Mbit/s, unchecked_Mbit/s and ratio (bounded time over
// unchecked time; 1.10 would be 10 % slower).
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <random>

#include "common/GBitReader.h"
#include "fixtures/BitWriter.h"

namespace {

using zcore::GBitReader;
using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;

constexpr uint32_t kWidths[8] = {3, 7, 12, 1, 20, 5, 32, 9};  // 89 bits a group
constexpr uint32_t kRiceK = 4;

// The reference: an unbounded 64-bit window at the bit position, the way a
// reader that trusts its data (and a padded buffer) would read.
struct UncheckedLoop {
  const uint8_t* data;
  uint64_t pos = 0;

  uint64_t window() const {
    uint64_t w;
    std::memcpy(&w, data + (pos >> 3), sizeof w);
    return w >> (pos & 7);
  }
  static uint64_t mask(uint32_t n) { return (uint64_t{1} << n) - 1; }
  uint32_t bits(uint32_t n) {
    const uint32_t v = static_cast<uint32_t>(window() & mask(n));
    pos += n;
    return v;
  }
  uint32_t gamma() {  // the benchmark's values have z <= 20
    const uint64_t w = window();
    const uint32_t z = static_cast<uint32_t>(std::countr_zero(w));
    pos += 2 * z + 1;
    return (1u << z) + static_cast<uint32_t>((w >> (z + 1)) & mask(z));
  }
  uint32_t rice(uint32_t k) {  // short runs
    const uint64_t w = window();
    const uint32_t q = static_cast<uint32_t>(std::countr_one(w));
    pos += q + 1 + k;
    return (q << k) + static_cast<uint32_t>((w >> (q + 1)) & mask(k));
  }
};

struct Stream {
  Bytes exact;   // what the bounded reader gets
  Bytes padded;  // the same with room for the unchecked loop's last window
  uint64_t bits = 0;
  uint32_t count = 0;  // groups (plain bits) or values (gamma, Rice)
};

Stream make_stream(const BitWriter& w, uint32_t count) {
  Stream s{w.bytes(), w.bytes(), w.bit_count(), count};
  s.padded.resize(s.padded.size() + 16, 0);
  return s;
}

const Stream& plain_stream() {
  static const Stream s = [] {
    std::mt19937 rng(1);
    BitWriter w;
    const uint32_t groups = 30000;
    for (uint32_t g = 0; g < groups; ++g)
      for (uint32_t n : kWidths) w.write_bits(static_cast<uint32_t>(rng() & ((uint64_t{1} << n) - 1)), n);
    return make_stream(w, groups);
  }();
  return s;
}

const Stream& gamma_stream() {
  static const Stream s = [] {
    std::mt19937 rng(2);
    BitWriter w;
    const uint32_t values = 200000;
    for (uint32_t i = 0; i < values; ++i) {
      const uint32_t z = static_cast<uint32_t>(rng() % 21);
      w.write_gamma((1u << z) + static_cast<uint32_t>(rng() & ((1u << z) - 1)));
    }
    return make_stream(w, values);
  }();
  return s;
}

const Stream& rice_stream() {
  static const Stream s = [] {
    std::mt19937 rng(3);
    BitWriter w;
    const uint32_t values = 300000;
    for (uint32_t i = 0; i < values; ++i) w.write_rice(static_cast<uint32_t>(rng() % (8u << kRiceK)), kRiceK);
    return make_stream(w, values);
  }();
  return s;
}

// One group of fields; Read is the reader's read_bits.
template <class Read>
uint32_t read_group(Read read) {
  return read(kWidths[0]) + read(kWidths[1]) + read(kWidths[2]) + read(kWidths[3]) + read(kWidths[4]) +
         read(kWidths[5]) + read(kWidths[6]) + read(kWidths[7]);
}

uint32_t bounded_plain(const Stream& s) {
  GBitReader r(s.exact.data(), s.exact.size());
  uint32_t sum = 0;
  for (uint32_t g = 0; g < s.count; ++g) sum += read_group([&](uint32_t n) { return r.read_bits(n); });
  return sum + r.overrun();
}

uint32_t unchecked_plain(const Stream& s) {
  UncheckedLoop r{s.padded.data()};
  uint32_t sum = 0;
  for (uint32_t g = 0; g < s.count; ++g) sum += read_group([&](uint32_t n) { return r.bits(n); });
  return sum;
}

// The same fields with the width taken from a table at run time, as a
// decoder does with widths read from the data.
uint32_t bounded_plain_variable(const Stream& s) {
  GBitReader r(s.exact.data(), s.exact.size());
  uint32_t sum = 0;
  for (uint32_t g = 0; g < s.count; ++g)
    for (uint32_t n : kWidths) sum += r.read_bits(n);
  return sum + r.overrun();
}

uint32_t unchecked_plain_variable(const Stream& s) {
  UncheckedLoop r{s.padded.data()};
  uint32_t sum = 0;
  for (uint32_t g = 0; g < s.count; ++g)
    for (uint32_t n : kWidths) sum += r.bits(n);
  return sum;
}

uint32_t bounded_gamma(const Stream& s) {
  GBitReader r(s.exact.data(), s.exact.size());
  uint32_t sum = 0;
  for (uint32_t i = 0; i < s.count; ++i) sum += r.read_gamma();
  return sum + r.overrun();
}

uint32_t unchecked_gamma(const Stream& s) {
  UncheckedLoop r{s.padded.data()};
  uint32_t sum = 0;
  for (uint32_t i = 0; i < s.count; ++i) sum += r.gamma();
  return sum;
}

uint32_t bounded_rice(const Stream& s) {
  GBitReader r(s.exact.data(), s.exact.size());
  uint32_t sum = 0;
  for (uint32_t i = 0; i < s.count; ++i) sum += r.read_rice(kRiceK);
  return sum + r.overrun();
}

uint32_t unchecked_rice(const Stream& s) {
  UncheckedLoop r{s.padded.data()};
  uint32_t sum = 0;
  for (uint32_t i = 0; i < s.count; ++i) sum += r.rice(kRiceK);
  return sum;
}

// Times both loops in every iteration (alternating which runs first) and
// reports their rates and the ratio.
void compare(benchmark::State& state, const Stream& s, uint32_t (*bounded)(const Stream&),
             uint32_t (*unchecked)(const Stream&)) {
  using clock = std::chrono::steady_clock;
  if (bounded(s) != unchecked(s)) {
    state.SkipWithError("the loops disagree");
    return;
  }
  clock::duration t_bounded{}, t_unchecked{};
  bool bounded_first = true;
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      const bool run_bounded = (pass == 0) == bounded_first;
      const auto t0 = clock::now();
      benchmark::DoNotOptimize(run_bounded ? bounded(s) : unchecked(s));
      (run_bounded ? t_bounded : t_unchecked) += clock::now() - t0;
    }
    bounded_first = !bounded_first;
  }
  const double bits = static_cast<double>(s.bits) * static_cast<double>(state.iterations());
  const double sb = std::chrono::duration<double>(t_bounded).count();
  const double su = std::chrono::duration<double>(t_unchecked).count();
  state.counters["bounded_Mbit/s"] = bits / sb / 1e6;
  state.counters["unchecked_Mbit/s"] = bits / su / 1e6;
  state.counters["ratio"] = sb / su;
}

void BM_PlainBits(benchmark::State& state) { compare(state, plain_stream(), bounded_plain, unchecked_plain); }
void BM_PlainBitsVariableWidth(benchmark::State& state) {
  compare(state, plain_stream(), bounded_plain_variable, unchecked_plain_variable);
}
void BM_Gamma(benchmark::State& state) { compare(state, gamma_stream(), bounded_gamma, unchecked_gamma); }
void BM_Rice(benchmark::State& state) { compare(state, rice_stream(), bounded_rice, unchecked_rice); }

}  // namespace

BENCHMARK(BM_PlainBits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBitsVariableWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gamma)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rice)->Unit(benchmark::kMicrosecond);

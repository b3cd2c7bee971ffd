// The bounded bit reader against an unchecked loop over the same data, in
// the same run: plain fixed-width fields (widths known at compile time, and
// taken from a table at run time), Elias-gamma and Rice codes.
// Counters: bounded_Mbit/s, unchecked_Mbit/s and ratio (bounded time over
// unchecked time; 1.10 would be 10 % slower).
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <random>

#include "common/coding/GBitReader.h"
#include "fixtures/BitWriter.h"

namespace {

using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;

constexpr uint32_t kWidths[8] = {3, 7, 12, 1, 20, 5, 32, 9};  // 89 bits a group
constexpr uint32_t kRiceK = 4;

struct Stream {
  Bytes exact;   // what the bounded reader gets
  Bytes padded;  // the same with room for the unchecked loop's last window
  uint64_t bits = 0;
  uint32_t count = 0;  // groups (plain bits) or values (gamma, Rice)
};

Stream written(uint32_t count, uint32_t seed, void (*write)(BitWriter&, std::mt19937&)) {
  std::mt19937 rng(seed);
  BitWriter w;
  for (uint32_t i = 0; i < count; ++i) write(w, rng);
  Stream s{w.bytes(), w.bytes(), w.bit_count(), count};
  s.padded.resize(s.padded.size() + 16, 0);
  return s;
}

const Stream& plain_stream() {
  static const Stream s = written(30000, 1, [](BitWriter& w, std::mt19937& rng) {
    for (uint32_t n : kWidths) w.write_bits(static_cast<uint32_t>(rng() & ((uint64_t{1} << n) - 1)), n);
  });
  return s;
}

const Stream& gamma_stream() {  // z up to 20
  static const Stream s = written(200000, 2, [](BitWriter& w, std::mt19937& rng) {
    const uint32_t z = static_cast<uint32_t>(rng() % 21);
    w.write_gamma((1u << z) + static_cast<uint32_t>(rng() & ((1u << z) - 1)));
  });
  return s;
}

const Stream& rice_stream() {  // runs of 0 to 7 ones
  static const Stream s = written(300000, 3, [](BitWriter& w, std::mt19937& rng) {
    w.write_rice(static_cast<uint32_t>(rng() % (8u << kRiceK)), kRiceK);
  });
  return s;
}

// The bounded reader over the exact bytes.
struct Bounded {
  zcore::GBitReader r;
  explicit Bounded(const Stream& s) : r(s.exact.data(), s.exact.size()) {}
  uint32_t bits(uint32_t n) { return r.read_bits(n); }
  uint32_t gamma() { return r.read_gamma(); }
  uint32_t rice(uint32_t k) { return r.read_rice(k); }
  uint32_t flag() const { return r.overrun(); }
};

// The reference: an unbounded 64-bit window at the bit position over the
// padded bytes, the way a reader that trusts its data would read; its codes
// assume the benchmark's short ones.
struct Unchecked {
  const uint8_t* data;
  uint64_t pos = 0;
  explicit Unchecked(const Stream& s) : data(s.padded.data()) {}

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
  uint32_t gamma() {
    const uint64_t w = window();
    const uint32_t z = static_cast<uint32_t>(std::countr_zero(w));
    pos += 2 * z + 1;
    return (1u << z) + static_cast<uint32_t>((w >> (z + 1)) & mask(z));
  }
  uint32_t rice(uint32_t k) {
    const uint64_t w = window();
    const uint32_t q = static_cast<uint32_t>(std::countr_one(w));
    pos += q + 1 + k;
    return (q << k) + static_cast<uint32_t>((w >> (q + 1)) & mask(k));
  }
  uint32_t flag() const { return 0; }
};

template <class R>
uint32_t plain_fields(const Stream& s) {
  R r(s);
  uint32_t sum = 0;
  for (uint32_t g = 0; g < s.count; ++g)
    sum += r.bits(kWidths[0]) + r.bits(kWidths[1]) + r.bits(kWidths[2]) + r.bits(kWidths[3]) +
           r.bits(kWidths[4]) + r.bits(kWidths[5]) + r.bits(kWidths[6]) + r.bits(kWidths[7]);
  return sum + r.flag();
}

// The same fields with the width taken from a table at run time, as a
// decoder does with widths read from the data.
template <class R>
uint32_t plain_fields_variable(const Stream& s) {
  R r(s);
  uint32_t sum = 0;
  for (uint32_t g = 0; g < s.count; ++g)
    for (uint32_t n : kWidths) sum += r.bits(n);
  return sum + r.flag();
}

template <class R>
uint32_t gamma_values(const Stream& s) {
  R r(s);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < s.count; ++i) sum += r.gamma();
  return sum + r.flag();
}

template <class R>
uint32_t rice_values(const Stream& s) {
  R r(s);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < s.count; ++i) sum += r.rice(kRiceK);
  return sum + r.flag();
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

void BM_PlainBits(benchmark::State& state) {
  compare(state, plain_stream(), plain_fields<Bounded>, plain_fields<Unchecked>);
}
void BM_PlainBitsVariableWidth(benchmark::State& state) {
  compare(state, plain_stream(), plain_fields_variable<Bounded>, plain_fields_variable<Unchecked>);
}
void BM_Gamma(benchmark::State& state) { compare(state, gamma_stream(), gamma_values<Bounded>, gamma_values<Unchecked>); }
void BM_Rice(benchmark::State& state) { compare(state, rice_stream(), rice_values<Bounded>, rice_values<Unchecked>); }

}  // namespace

BENCHMARK(BM_PlainBits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBitsVariableWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gamma)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rice)->Unit(benchmark::kMicrosecond);

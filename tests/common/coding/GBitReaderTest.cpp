/*
 * Checks GBitReader's results, its bit position and its overrun flag together, since a wrong
 * position spoils the reads that follow. Hand-written bit strings fix the layout of the codes,
 * random sequences from BitWriter are read back, and random operations are compared with
 * PlainBitReader. Several tests repeat their data at byte offsets 0 to 3. The rest deal with the
 * end of the data, where missing bits read as zero, the position stops at the end and the overrun
 * flag stays set.
 */
#include "common/coding/GBitReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fixtures/BitWriter.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/PlainBitReader.h"
#include "support/BitString.h"

using namespace zcore;
using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::PlainBitReader;
using zgeo_test::bytes_from_bits;

namespace {

std::string repeat(char c, size_t n) { return std::string(n, c); }

struct CodeCase {
  const char* name;
  std::string bits;
  std::function<int64_t(GBitReader&)> read;
  // Sixty-four bits keep an unsigned 0xFFFFFFFF distinct from a signed -1, which have the same 32
  // bits.
  int64_t value;
  // The expected number of bits consumed, prefix and value bits together.
  uint32_t position;
};

}  // namespace

// A gamma code is z zeros, a 1 and z value bits, so 0001 110 is 8 + 3 in 7 bits. With 32 or more
// zeros the result is 0 and reading stops right after the 1, at position 33 or 101 here. The long
// Rice run is (70 << 3) + 5 = 565, taking 70 + 1 + 3 = 74 bits. Widths above 32 act as 32; in the
// rice(40) case the quotient 1 is shifted out of the word, leaving 0.
TEST(GBitReader, Codes) {
  auto gamma = [](GBitReader& r) -> int64_t { return r.read_gamma(); };
  auto rice = [](uint32_t k) { return [k](GBitReader& r) -> int64_t { return r.read_rice(k); }; };
  auto bits = [](uint32_t n) { return [n](GBitReader& r) -> int64_t { return r.read_bits(n); }; };
  auto sgn = [](uint32_t n) { return [n](GBitReader& r) -> int64_t { return r.read_signed(n); }; };
  const CodeCase cases[] = {
      {"gamma of a leading 1 is 1", "1", gamma, 1, 1},
      {"gamma 0, 1, 1 is 2 + 1", "011", gamma, 3, 3},
      {"gamma value bits lowest first", "0001" "110", gamma, 8 + 3, 7},
      {"largest gamma", repeat('0', 31) + "1" + repeat('1', 31), gamma, 0xFFFFFFFF, 63},
      {"gamma of 32 zeros is 0", repeat('0', 32) + "1", gamma, 0, 33},
      {"gamma of a long zero run is 0", repeat('0', 100) + "1" + "1111", gamma, 0, 101},
      {"rice(2) 1, 1, 0, then 0, 1", "110" "01", rice(2), 10, 5},
      {"rice(0) of a zero bit", "0", rice(0), 0, 1},
      {"rice(3) of a long one run", repeat('1', 70) + "0" + "101", rice(3), (70 << 3) + 5, 74},
      {"rice(32) takes a whole word", "0" + repeat('1', 32), rice(32), 0xFFFFFFFF, 33},
      {"rice(40) reads as rice(32)", "10" + repeat('0', 32), rice(40), 0, 34},
      {"signed(4) 1, 1, 1, 1 is -1", "1111", sgn(4), -1, 4},
      {"signed(4) 0, 0, 0, 1 is -8", "0001", sgn(4), -8, 4},
      {"signed(4) 1, 1, 1, 0 is 7", "1110", sgn(4), 7, 4},
      {"signed(1) of a 1 is -1", "1", sgn(1), -1, 1},
      {"signed(32) is the bits unchanged", repeat('1', 32), sgn(32), -1, 32},
      {"signed(0) is 0", "1", sgn(0), 0, 0},
      {"bits(0) is 0", "1", bits(0), 0, 0},
      {"bits(5) lowest first", "10110", bits(5), 0b01101, 5},
      {"bits(32)", "0" + repeat('1', 31), bits(32), 0xFFFFFFFE, 32},
      {"bits(33) reads 32 bits", repeat('1', 33), bits(33), 0xFFFFFFFF, 32},
  };
  for (const auto& c : cases) {
    const Bytes exact = bytes_from_bits(c.bits);
    Bytes padded = exact;
    padded.resize(exact.size() + 16, 0x5A);  // the same code away from the end
    // The cast gives both list elements the same type, which the range loop needs to deduce the
    // list.
    for (const Bytes* data : {&exact, static_cast<const Bytes*>(&padded)}) {
      GuardedBytes g(*data);
      GBitReader r(g.data(), g.size());
      EXPECT_EQ(c.read(r), c.value) << c.name << (data == &exact ? "" : " (padded)");
      EXPECT_EQ(r.position(), c.position) << c.name;
      EXPECT_FALSE(r.overrun()) << c.name;
    }
  }
}

TEST(GBitReader, StartsAtAnyByte) {
  // The alignment makes each offset below the real distance of the start address from a word
  // boundary.
  alignas(8) const uint8_t block[12] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9, 0xBA, 0xCB};
  for (size_t offset = 0; offset < 4; ++offset) {
    GBitReader r(block + offset, sizeof block - offset);
    EXPECT_EQ(r.position(), 0u) << offset;
    // At offset 3 the first 8 bits are the top byte of the first word, the
    // next ones come from the following word.
    EXPECT_EQ(r.read_bits(8), block[offset]) << offset;
    EXPECT_EQ(r.read_bits(16), block[offset + 1] | block[offset + 2] << 8) << offset;
    EXPECT_EQ(r.position(), 24u);
    // At offset 3, 9 bytes are left, so 72 - 24 = 48 bits remain.
    EXPECT_EQ(r.remaining_bits(), 8 * (sizeof block - offset) - 24);
  }
}

// The starting positions cover the beginning, the inside, the last bit and the end of a 32-bit
// stretch. At most 32 + 100 + 24 = 156 bits are used, and even offset 3 leaves 168, so neither
// reader should reach the end.
TEST(GBitReader, SkipEqualsReadingBitByBit) {
  std::mt19937 rng(7);
  Bytes data(24);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  for (size_t offset = 0; offset < 4; ++offset) {
    GuardedBytes g(data.data() + offset, data.size() - offset, offset);
    for (uint32_t before : {0u, 5u, 31u, 32u}) {
      for (uint32_t n = 0; n <= 100; ++n) {
        GBitReader skipped(g.data(), g.size());
        GBitReader read(g.data(), g.size());
        skipped.read_bits(before);
        skipped.skip(n);
        for (uint32_t i = 0; i < before + n; ++i) read.read_bit();
        ASSERT_EQ(skipped.position(), read.position()) << offset << " " << before << " " << n;
        // Equal positions alone do not prove that the right data is loaded after the skip, so the
        // next 24 bits are compared too.
        ASSERT_EQ(skipped.read_bits(24), read.read_bits(24)) << offset << " " << before << " " << n;
        ASSERT_FALSE(skipped.overrun());
      }
    }
  }
}

namespace {

// One code of a written sequence, to be read back.
struct Item {
  enum Kind { kBits, kGamma, kRice, kSigned, kSkip } kind;
  // The width for kBits and kSigned, the Rice parameter for kRice, the number of bits for kSkip,
  // and 0 for kGamma.
  uint32_t param;
  int64_t value;
  uint64_t end;  // the writer's bit count after the item
};

// Picks a value that the writer accepts for this kind; end stays 0 until write_items sets it.
Item random_item(std::mt19937& rng, Item::Kind kind) {
  auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
  switch (kind) {
    case Item::kBits: {
      const uint32_t n = pick(0, 32);
      // Zero width is handled apart, because a shift by 32 is undefined for a 32-bit operand.
      return {kind, n, n == 0 ? 0 : static_cast<int64_t>(rng() >> (32 - n)), 0};
    }
    case Item::kGamma: {
      const uint32_t z = pick(0, 31);
      const uint32_t low = z == 0 ? 0 : static_cast<uint32_t>(rng() >> (32 - z));
      // The leading 1 keeps the value from being 0, which write_gamma rejects. With z = 3 and low
      // = 2 the value is 10.
      return {kind, 0, (int64_t{1} << z) + low, 0};
    }
    case Item::kRice: {
      const uint32_t k = pick(0, 32);
      const uint64_t low = k == 0 ? 0 : rng() >> (32 - k);
      // (q << k) + low stays within 32 bits
      const uint64_t q = pick(0, static_cast<uint32_t>(std::min<uint64_t>(63, 0xFFFFFFFFull >> k)));
      return {kind, k, static_cast<int64_t>((q << k) + low), 0};
    }
    case Item::kSigned: {
      const uint32_t n = pick(1, 32);
      // For n = 4, half is 8 and the range is -8 to 7. The width starts at 1 so that the shift by
      // n - 1 is valid.
      const int64_t half = int64_t{1} << (n - 1);
      return {kind, n, std::uniform_int_distribution<int64_t>(-half, half - 1)(rng), 0};
    }
    case Item::kSkip:
      return {kind, pick(0, 80), 0, 0};
  }
  return {};
}

// Writes the items; fills in each one's end.
Bytes write_items(std::vector<Item>& items, std::mt19937& rng) {
  BitWriter w;
  for (auto& it : items) {
    switch (it.kind) {
      case Item::kBits: w.write_bits(static_cast<uint32_t>(it.value), it.param); break;
      case Item::kGamma: w.write_gamma(static_cast<uint32_t>(it.value)); break;
      case Item::kRice: w.write_rice(static_cast<uint32_t>(it.value), it.param); break;
      case Item::kSigned: w.write_signed(static_cast<int32_t>(it.value), it.param); break;
      case Item::kSkip:
        // Random filler makes the skipped bits arbitrary, so a skip that lands wrongly is likely
        // to upset the next item.
        for (uint32_t i = 0; i < it.param; ++i) w.write_bit(rng() & 1);
        break;
    }
    it.end = w.bit_count();
  }
  return w.bytes();
}

int64_t read_item(GBitReader& r, const Item& it) {
  switch (it.kind) {
    case Item::kBits: return r.read_bits(it.param);
    case Item::kGamma: return r.read_gamma();
    case Item::kRice: return r.read_rice(it.param);
    case Item::kSigned: return r.read_signed(it.param);
    // The 0 matches the value that random_item stores for a skip, so callers can compare all kinds
    // alike.
    case Item::kSkip: r.skip(it.param); return 0;
  }
  return -1;
}

std::vector<Item> random_items(std::mt19937& rng, std::vector<Item::Kind> kinds, size_t count) {
  std::vector<Item> items;
  for (size_t i = 0; i < count; ++i) items.push_back(random_item(rng, kinds[rng() % kinds.size()]));
  return items;
}

}  // namespace

TEST(GBitReader, RoundTripsWriterSequencesAtEveryAlignment) {
  const struct {
    const char* name;
    std::vector<Item::Kind> kinds;
  } sequences[] = {
      {"gamma", {Item::kGamma}},
      {"rice", {Item::kRice}},
      {"signed", {Item::kSigned}},
      {"mixed", {Item::kBits, Item::kGamma, Item::kRice, Item::kSigned, Item::kSkip}},
  };
  // The fixed seed makes a failure repeatable with the same standard library; the uniform
  // distributions may give other numbers with another one.
  std::mt19937 rng(20240611);
  for (const auto& s : sequences) {
    std::vector<Item> items = random_items(rng, s.kinds, 2000);
    const Bytes bytes = write_items(items, rng);
    for (size_t offset = 0; offset < 4; ++offset) {
      GuardedBytes g(bytes, offset);
      GBitReader r(g.data(), g.size());
      for (size_t i = 0; i < items.size(); ++i) {
        ASSERT_EQ(read_item(r, items[i]), items[i].value) << s.name << " item " << i << " offset " << offset;
        // Checking the position after each item pins a fault to the code that used the wrong
        // number of bits, even if its value came out right.
        ASSERT_EQ(r.position(), items[i].end) << s.name << " item " << i;
      }
      EXPECT_FALSE(r.overrun()) << s.name;
    }
  }
}

// Tries each proper prefix of the stream, from 0 bytes up. Items that end within the cut must read
// normally with no overrun, including one that ends exactly on it.
TEST(GBitReader, TruncatedStreamSetsOverrun) {
  std::mt19937 rng(99);
  std::vector<Item> items =
      random_items(rng, {Item::kBits, Item::kGamma, Item::kRice, Item::kSigned, Item::kSkip}, 120);
  const Bytes full = write_items(items, rng);
  for (size_t cut = 0; cut < full.size(); ++cut) {
    GuardedBytes g(full.data(), cut, cut % 4);
    GBitReader r(g.data(), g.size());
    size_t i = 0;
    for (; i < items.size() && items[i].end <= 8 * cut; ++i) {
      ASSERT_EQ(read_item(r, items[i]), items[i].value) << "cut " << cut << " item " << i;
      ASSERT_FALSE(r.overrun()) << "cut " << cut << " item " << i;
    }
    // The last item ends in the final byte, which each cut removes, so there must be an unfinished
    // item.
    ASSERT_LT(i, items.size());
    read_item(r, items[i]);  // needs a bit past the cut
    EXPECT_TRUE(r.overrun()) << "cut " << cut;
    EXPECT_EQ(r.position(), 8 * cut);
    // Further reads of all kinds must neither clear the flag nor move the position from the cut.
    for (++i; i < items.size(); ++i) read_item(r, items[i]);
    EXPECT_TRUE(r.overrun());
    EXPECT_EQ(r.position(), 8 * cut);
  }
}

// Each plan consumes exactly 40 bits, and that alone must not set the flag. The data is all ones,
// so the zeros read afterwards cannot come from it.
TEST(GBitReader, OverrunOnlyWhenABitPastTheEndIsConsumed) {
  const Bytes five(5, 0xFF);
  const struct {
    const char* name;
    std::vector<int> reads;  // bit counts; a negative one is a skip
  } plans[] = {
      {"32 + 8", {32, 8}},
      {"1 + 32 + 7", {1, 32, 7}},
      {"7 + 32 + 1", {7, 32, 1}},
      {"five bytes", {8, 8, 8, 8, 8}},
      {"skip 40", {-40}},
      {"skip 17, read 23", {-17, 23}},
      {"zero-bit reads at the end", {32, 8, 0, 0}},
  };
  for (size_t offset = 0; offset < 4; ++offset) {  // the last word straddles the end
    GuardedBytes g(five, offset);
    for (const auto& p : plans) {
      GBitReader r(g.data(), g.size());
      for (int n : p.reads) {
        if (n < 0)
          r.skip(static_cast<uint32_t>(-n));
        else
          r.read_bits(static_cast<uint32_t>(n));
      }
      EXPECT_FALSE(r.overrun()) << p.name << " offset " << offset;
      EXPECT_EQ(r.position(), 40u) << p.name;
      EXPECT_EQ(r.remaining_bits(), 0u) << p.name;
      // One more bit reads as 0 and sets the flag, while the position stays at 40.
      EXPECT_EQ(r.read_bit(), 0u) << p.name;
      EXPECT_TRUE(r.overrun()) << p.name;
      EXPECT_EQ(r.position(), 40u) << p.name;
      EXPECT_EQ(r.read_bits(7), 0u) << p.name;
      EXPECT_EQ(r.read_gamma(), 0u) << p.name;
      EXPECT_TRUE(r.overrun()) << p.name;
    }
  }
}

// Reading 32 bits after skipping the first of AB CD EF gives 0xEFCD, with zeros for the missing
// upper half. Gamma 00000001 has its leading 1 but no value bits, so it gives 128. Rice(8)
// 11101111 has quotient 3 and four of its eight low bits: 768 + 15 = 783. A run of zeros or ones
// that meets the end before its closing bit gives 0.
TEST(GBitReader, ReadsPastTheEndYieldZeroBits) {
  const struct {
    const char* name;
    Bytes data;
    std::function<int64_t(GBitReader&)> read;
    int64_t value;
    uint32_t position;
    bool overrun;
  } cases[] = {
      {"bits across the end", {0xAB, 0xCD, 0xEF}, [](GBitReader& r) { r.skip(8); return r.read_bits(32); }, 0xEFCD,
       24, true},
      {"skip past the end", {0xFF, 0xFF}, [](GBitReader& r) { r.skip(17); return r.read_bits(1); }, 0, 16, true},
      {"zero run to the end", {0, 0, 0}, [](GBitReader& r) { return r.read_gamma(); }, 0, 24, true},
      {"one run to the end", {0xFF, 0xFF}, [](GBitReader& r) { return r.read_rice(3); }, 0, 16, true},
      {"gamma value bits in the data", bytes_from_bits("00010000"), [](GBitReader& r) { return r.read_gamma(); }, 8,
       7, false},
      {"gamma value bits past the end", bytes_from_bits("00000001"), [](GBitReader& r) { return r.read_gamma(); },
       128, 8, true},
      {"rice bits past the end", bytes_from_bits("11101111"), [](GBitReader& r) { return r.read_rice(8); },
       (3 << 8) + 0xF, 8, true},
      {"empty data", {}, [](GBitReader& r) { return r.read_bit(); }, 0, 0, true},
  };
  for (const auto& c : cases) {
    GuardedBytes g(c.data);
    GBitReader r(g.data(), g.size());
    EXPECT_EQ(c.read(r), c.value) << c.name;
    EXPECT_EQ(r.position(), c.position) << c.name;
    EXPECT_EQ(r.overrun(), c.overrun) << c.name;
  }
  // A default-constructed reader acts like one over empty data.
  GBitReader unset;
  EXPECT_EQ(unset.read_bits(3), 0u);
  EXPECT_TRUE(unset.overrun());
  // The size given with a null pointer is ignored, so no bits remain.
  GBitReader null_data(nullptr, 16);
  EXPECT_EQ(null_data.remaining_bits(), 0u);
  EXPECT_EQ(null_data.read_gamma(), 0u);
  EXPECT_TRUE(null_data.overrun());
}

// Random bytes (with long runs of zeros and ones), random sizes, alignments
// and reads: every result, position and flag equals the plain reader's.
TEST(GBitReader, MatchesPlainReader) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 4000; ++round) {
    // Sizes run from 0 to 47 bytes, so many rounds go past the end and keep comparing the two
    // readers after an overrun.
    Bytes data(rng() % 48);
    for (auto& b : data) {
      const uint32_t k = rng() % 4;
      // About a quarter of the bytes are 0x00 and a quarter 0xFF, which gives gamma and Rice
      // prefixes that cross word boundaries.
      b = k == 0 ? 0x00 : k == 1 ? 0xFF : static_cast<uint8_t>(rng());
    }
    GuardedBytes g(data, rng() % 4);
    GBitReader fast(g.data(), g.size());
    PlainBitReader plain(g.data(), g.size());
    for (int op = 0; op < 40; ++op) {
      const uint32_t kind = rng() % 7;
      // Values up to 35 include widths above 32, which both readers must limit in the same way.
      const uint32_t param = rng() % 36;
      int64_t a = 0, b = 0;
      switch (kind) {
        case 0: a = fast.read_bits(param), b = plain.read_bits(param); break;
        case 1: a = fast.read_bit(), b = plain.read_bit(); break;
        case 2: a = fast.read_gamma(), b = plain.read_gamma(); break;
        case 3: a = fast.read_rice(param), b = plain.read_rice(param); break;
        case 4: a = fast.read_signed(param), b = plain.read_signed(param); break;
        // Skips of up to 105 bits pass over whole words; the next case skips 0 to 4 bits and
        // mostly stays within one.
        case 5: fast.skip(param * 3), plain.skip(param * 3); break;
        case 6: fast.skip(param / 8), plain.skip(param / 8); break;
      }
      ASSERT_EQ(a, b) << "round " << round << " op " << op << " kind " << kind << " param " << param;
      ASSERT_EQ(fast.position(), plain.position()) << "round " << round << " op " << op;
      ASSERT_EQ(fast.overrun(), plain.overrun()) << "round " << round << " op " << op;
    }
  }
}

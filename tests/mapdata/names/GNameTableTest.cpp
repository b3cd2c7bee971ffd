/*
 * Writes name blocks bit by bit, reads them back through a GBitReader into a GNameTable and
 * compares the names, the status and the bit position reached. Sound blocks come from
 * write_name_block; write_name_block_raw takes the count, the uncompressed size and the payload
 * separately, so a test can make them disagree. Failures fall into two groups: 1 where the framing
 * can be read but the payload does not fit it, kCorruptRecord where the framing itself cannot
 * hold. A failed read leaves the table with a count of 0.
 */
#include "mapdata/names/GNameTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "fixtures/BitWriter.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/NameBlockWriter.h"
#include "support/AssertionCapture.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::write_name_block;
using zgeo_fixtures::write_name_block_raw;
using zgeo_fixtures::zlib_bytes;
using zgeo_test::u8;

namespace {

constexpr uint32_t kMarker = 0x2D5;

// A name block after `lead` bits, followed by a 10-bit marker.
Bytes block_after(uint32_t lead, const std::function<void(BitWriter&)>& write) {
  // The marker sits directly behind the block, so a read or skip that stops one bit early or late
  // yields something other than 0x2D5. The lead bits are ones, and the caller has to skip them
  // before reading.
  BitWriter w;
  w.write_run(true, lead);
  write(w);
  w.write_bits(kMarker, 10);
  return w.bytes();
}

// The uncompressed payload: each text followed by one zero byte. {"ab", "cd"} becomes 6 bytes, the
// size BadBlocks declares where the size is meant to be right.
Bytes texts_bytes(const std::vector<std::string>& texts) {
  Bytes plain;
  for (const auto& t : texts) {
    plain.insert(plain.end(), t.begin(), t.end());
    plain.push_back(0);
  }
  return plain;
}

}  // namespace

TEST(GNameTable, RoundTripsAtEveryBitOffset) {
  // The literal is split before the e because a hex escape takes in all hex digits that follow it:
  // \x9Fe would be a single escape too large for a char.
  const std::vector<std::string> texts = {"Hauptstra\xC3\x9F" "e", "", "Unter den Linden", "\xE2\x82\xAC", "A"};
  // Leads 0 to 7 cover the positions within a byte; 8 is aligned again, with one whole byte in
  // front.
  for (uint32_t lead = 0; lead < 9; ++lead) {
    const GuardedBytes bytes(block_after(lead, [&](BitWriter& w) { write_name_block(w, texts); }));
    GBitReader r(bytes.data(), bytes.size());
    r.skip(lead);
    GNameTable table;
    ASSERT_EQ(table.read(r, kEncodingUtf8), kOk) << lead;
    ASSERT_EQ(table.count(), texts.size());
    EXPECT_EQ(u8(table.name(0)), "Hauptstraße");
    EXPECT_EQ(u8(table.name(1)), "");
    EXPECT_EQ(u8(table.name(2)), "Unter den Linden");
    EXPECT_EQ(u8(table.name(3)), "€");
    EXPECT_EQ(u8(table.name(4)), "A");
    EXPECT_EQ(table.name(5), nullptr);
    EXPECT_EQ(r.read_bits(10), kMarker) << lead;
    EXPECT_FALSE(r.overrun());

    // A fresh reader, since the first has moved on. skip has to end on the same bit as read, or
    // whatever follows the names in a package is misread.
    GBitReader s(bytes.data(), bytes.size());
    s.skip(lead);
    EXPECT_EQ(GNameTable::skip(s), kOk);
    EXPECT_EQ(s.read_bits(10), kMarker) << lead;
  }
}

TEST(GNameTable, ManyLatin1Names) {
  std::mt19937 rng(1145);
  std::vector<std::string> texts;
  for (int i = 0; i < 2000; ++i) {
    std::string t;
    // Lengths run from 0 to 29 and bytes from 1 to 255. Zero is left out because it ends a text.
    for (uint32_t n = rng() % 30; n > 0; --n) t += static_cast<char>(1 + rng() % 255);
    texts.push_back(t);
  }
  BitWriter w;
  write_name_block(w, texts);
  const Bytes bytes = w.bytes();
  GBitReader r(bytes.data(), bytes.size());
  GNameTable table;
  ASSERT_EQ(table.read(r, kEncodingLatin1), kOk);
  ASSERT_EQ(table.count(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    std::u16string expected;
    // Latin-1 bytes equal their code points. Going through uint8_t matters where char is signed:
    // 0xE9 would otherwise widen to 0xFFE9.
    for (char c : texts[i]) expected += static_cast<char16_t>(static_cast<uint8_t>(c));
    ASSERT_EQ(std::u16string(table.name(static_cast<uint32_t>(i))), expected) << i;
  }
}

TEST(GNameTable, AnEmptyBlockIsTheCountAlone) {
  const Bytes bytes = block_after(3, [](BitWriter& w) { write_name_block(w, {}); });
  GBitReader r(bytes.data(), bytes.size());
  r.skip(3);
  GNameTable table;
  ASSERT_EQ(table.read(r, kEncodingLatin1), kOk);
  EXPECT_EQ(table.count(), 0u);
  EXPECT_EQ(table.name(0), nullptr);
  // Three lead bits plus a single bit for the block: a count of zero is followed by neither sizes
  // nor payload.
  EXPECT_EQ(r.position(), 4u);
  EXPECT_EQ(r.read_bits(10), kMarker);
}

TEST(GNameTable, ReadReplacesThePreviousTable) {
  BitWriter w;
  write_name_block(w, {"one", "two"});
  write_name_block(w, {"three"});
  write_name_block(w, {"x", "y"});
  write_name_block_raw(w, 1, 2, {1, 2, 3});  // not a zlib stream
  const Bytes bytes = w.bytes();
  // One reader runs through all four blocks, so each read depends on the one before having
  // consumed its block completely.
  GBitReader r(bytes.data(), bytes.size());
  GNameTable table;
  ASSERT_EQ(table.read(r, kEncodingLatin1), kOk);
  ASSERT_EQ(table.read(r, kEncodingLatin1), kOk);
  EXPECT_EQ(table.count(), 1u);
  EXPECT_EQ(u8(table.name(0)), "three");
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(1);  // the UTF-16 text buffer
    EXPECT_EQ(table.read(r, kEncodingLatin1), kOutOfMemory);
    EXPECT_EQ(table.count(), 0u);
  }
  // The status 1 belongs to the fourth block. It also shows that the failed read before it still
  // moved past the third block, which would otherwise be read now and give kOk.
  EXPECT_EQ(table.read(r, kEncodingLatin1), 1u);
  EXPECT_EQ(table.count(), 0u);
  table.clear();
  EXPECT_EQ(table.count(), 0u);
}

TEST(GNameTable, BadBlocks) {
  const Bytes two = texts_bytes({"ab", "cd"});
  const Bytes two_z = zlib_bytes(two);
  Bytes broken_z = two_z;
  // XOR with a nonzero value is sure to change the byte.
  broken_z[broken_z.size() / 2] ^= 0x5A;
  BitWriter huge_claim;  // 5 bytes said to hold 2^30
  huge_claim.write_gamma(2);
  huge_claim.write_gamma(6);
  huge_claim.write_gamma(1u << 30);
  huge_claim.pad_to_byte();
  huge_claim.write_bits(0, 32);
  huge_claim.write_bits(0, 8);
  BitWriter gamma_run;
  // Zeros with no one bit to end the prefix, so the length of the gamma code never becomes known.
  gamma_run.write_run(false, 40);

  // two_z unpacks to 6 bytes with two terminators, so counts 3 and 1 and sizes 7 and 5 only
  // disagree once it is unpacked and give 1. A count of 7 in 6 bytes is impossible from the
  // numbers alone, as even an empty text takes its zero byte, and gives kCorruptRecord.
  const struct {
    const char* name;
    std::function<void(BitWriter&)> write;
    Status result;
  } cases[] = {
      {"not a zlib stream", [&](BitWriter& w) { write_name_block_raw(w, 2, 6, {9, 9, 9, 9}); }, 1},
      {"a damaged zlib stream", [&](BitWriter& w) { write_name_block_raw(w, 2, 6, broken_z); }, 1},
      {"fewer texts than the count", [&](BitWriter& w) { write_name_block_raw(w, 3, 6, two_z); }, 1},
      {"more texts than the count", [&](BitWriter& w) { write_name_block_raw(w, 1, 6, two_z); }, 1},
      {"a declared size too large", [&](BitWriter& w) { write_name_block_raw(w, 2, 7, two_z); }, 1},
      {"a declared size too small", [&](BitWriter& w) { write_name_block_raw(w, 2, 5, two_z); }, 1},
      {"bytes after the last text",
       [&](BitWriter& w) { write_name_block_raw(w, 2, 7, zlib_bytes(Bytes{'a', 0, 'b', 0, 'c'})); }, 1},
      {"an impossible ratio", [&](BitWriter& w) { w.append(huge_claim); }, kCorruptRecord},
      {"a count above the uncompressed size", [&](BitWriter& w) { write_name_block_raw(w, 7, 6, two_z); },
       kCorruptRecord},
      {"a gamma run past the end", [&](BitWriter& w) { w.append(gamma_run); }, kCorruptRecord},
      {"compressed bytes past the end",
       [&](BitWriter& w) {
         w.write_gamma(3);
         w.write_gamma(100);
         w.write_gamma(6);
       },
       kCorruptRecord},
  };
  for (const auto& c : cases) {
    BitWriter w;
    c.write(w);
    const GuardedBytes bytes(w.bytes());
    GBitReader r(bytes.data(), bytes.size());
    GNameTable table;
    EXPECT_EQ(table.read(r, kEncodingLatin1), c.result) << c.name;
    EXPECT_EQ(table.count(), 0u) << c.name;
  }
}

TEST(GNameTable, CutBlocksAreCorrupt) {
  BitWriter w;
  write_name_block(w, {"Alexanderplatz", "Friedrichstra\xDF" "e", "Potsdamer Platz"});
  const Bytes full = w.bytes();
  // Cuts run from no bytes at all to one byte short of the whole. Even the last gives
  // kCorruptRecord and not 1: missing bytes count as broken framing, not as a bad payload.
  for (size_t keep = 0; keep < full.size(); ++keep) {
    const GuardedBytes bytes(full.data(), keep);
    GBitReader r(bytes.data(), bytes.size());
    GNameTable table;
    EXPECT_EQ(table.read(r, kEncodingLatin1), kCorruptRecord) << keep;
    GBitReader s(bytes.data(), bytes.size());
    EXPECT_EQ(GNameTable::skip(s), kCorruptRecord) << keep;
  }
}

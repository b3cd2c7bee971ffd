/*
 * Compresses empty, text, random and repetitive data into gzip seeds, some with every optional
 * header field set here. The fixed generator seed keeps the noise the same on each run.
 */
#include <random>

#include "fixtures/GzipWriter.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_gunzip) {
  using zgeo_fixtures::Bytes;
  using zgeo_fixtures::gzip_bytes;
  std::mt19937 rng(11);
  Bytes text;
  for (const char* s = "<svg width=\"16\" height=\"16\"><path d=\"M0 0L16 16\"/></svg>"; *s; ++s) text.push_back(*s);
  Bytes noise(700);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  Bytes runs(5000, 'x');

  zgeo_fixtures::GzipHeader full;
  full.extra = {'Z', 'G', 2, 0, 7, 9};
  full.name = "icon.svg";
  full.comment = "fixture";
  full.header_crc = true;

  zgeo_seeds::Seeds seeds = {gzip_bytes({}), gzip_bytes(text), gzip_bytes(text, full), gzip_bytes(noise), gzip_bytes(runs, full)};
  // Halving removes the end of the member, where gzip keeps its checksum and length.
  Bytes truncated = gzip_bytes(noise, full);
  truncated.resize(truncated.size() / 2);
  seeds.push_back(truncated);
  return seeds;
}

/*
 * Writes seeds for a positioning engine and a track reader. The first are step sequences in which
 * fixes, clock moves and updates follow one another, one an ordinary drive and one full of extreme
 * numbers. The second are a mode byte followed by GPX, CSV or gzip data, with the gzip member
 * assembled by hand.
 */
#include <cmath>
#include <limits>
#include <string>

#include "seeds/PositionFixesFuzzInput.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_position_fixes) {
  zgeo_seeds::Seeds seeds;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A drive east along the first road, dead-reckoned, then quiet.
  std::vector<uint8_t> drive;
  for (int16_t i = 0; i < 8; ++i) {
    // Each fix lies 40 offset units further along x, and the course is a quarter turn in radians.
    // The clock moves on a second before the update that follows.
    zgeo_seeds::push_fix_step(drive, static_cast<int16_t>(i * 40), 2, 10.0, 1.5707963, 1.0);
    zgeo_seeds::clock_step(drive, 1000);
    zgeo_seeds::update_step(drive);
  }
  zgeo_seeds::push_fix_step(drive, 320, 2, 10.0, 1.57, 1.0, 1);
  zgeo_seeds::clock_step(drive, 2700);
  zgeo_seeds::update_step(drive);
  zgeo_seeds::flags_step(drive, 0x2C, 5000);
  seeds.push_back(drive);
  // Odd numbers: NaN, infinities, a fix long after, the tick wrap.
  std::vector<uint8_t> odd;
  zgeo_seeds::push_fix_step(odd, 100, 5, nan, nan, 1.0);
  zgeo_seeds::update_step(odd);
  zgeo_seeds::push_fix_step(odd, 100, 5, inf, -inf, 25.5);
  zgeo_seeds::clock_step(odd, 600000);
  zgeo_seeds::update_step(odd);
  zgeo_seeds::push_fix_step(odd, -32768, 32767, 1e300, 1e300, nan);
  // Together with the 600000 before it, this passes 2^32 milliseconds; a 32-bit sum wraps to
  // 599744.
  zgeo_seeds::clock_step(odd, 0xFFFFFF00u);
  zgeo_seeds::update_step(odd);
  zgeo_seeds::flags_step(odd, 0xFF, 0xFFFFFFFFu);
  seeds.push_back(odd);
  return seeds;
}

ZGEO_SEEDS(fuzz_track_reader) {
  zgeo_seeds::Seeds seeds;
  auto seed = [&](uint8_t mode, const std::string& text) {
    std::vector<uint8_t> s{mode};
    s.insert(s.end(), text.begin(), text.end());
    seeds.push_back(s);
  };
  seed(0,
       "<?xml version=\"1.0\"?><gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>"
       "<trkpt lat=\"42.623636\" lon=\"1.532909\"><ele>1695.5</ele></trkpt>"
       "<trkpt lat=\"42.623543\" lon=\"1.53312\"/></trkseg></trk></gpx>");
  seed(0, "<gpx><trkpt lat=\"91\" lon=\"0\"/></gpx>");
  seed(1, "TrackID,Latitude,Longitude,Time\n29,52.5107506,13.3383416,\n29,52.5108,13.3382246,\r\n3,1,1,\n");
  seed(1, "TrackID,Latitude,Longitude,Time\n29,nan,13,\n");
  // A gzip member of a CSV track (stored, uncompressed deflate block).
  const std::string csv = "TrackID,Latitude,Longitude,Time\n29,52.5,13.3,\n";
  // Ten bytes of gzip header, then 1 for a final stored block. Listing the characters singly keeps
  // the zero bytes, which would end a string literal.
  std::string gz = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3, 1};
  // A stored block gives its length in 16 bits, then the complement. The 46 bytes here give 2E 00
  // D1 FF; the text must stay below 65536 bytes.
  const uint16_t n = static_cast<uint16_t>(csv.size()), nn = static_cast<uint16_t>(~n);
  gz += static_cast<char>(n & 0xFF);
  gz += static_cast<char>(n >> 8);
  gz += static_cast<char>(nn & 0xFF);
  gz += static_cast<char>(nn >> 8);
  gz += csv;
  // CRC-32 and size of the member's data.
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : csv) {
    crc ^= c;
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  // The trailer order is fixed, checksum before length, each with its low byte first.
  for (uint32_t v : {crc, static_cast<uint32_t>(csv.size())})
    for (int k = 0; k < 4; ++k) gz += static_cast<char>((v >> (8 * k)) & 0xFF);
  seed(2, gz);
  return seeds;
}

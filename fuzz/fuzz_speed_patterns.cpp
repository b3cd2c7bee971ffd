// Decodes an arbitrary package 86; a tile that decodes must answer every
// segment's speeds on every day and hour without reading past its tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/GuardedBytes.h"
#include "routing/speeds/SpeedPatternTile.h"

using namespace zcore;
using zgeo_fixtures::GuardedBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const GuardedBytes bytes(data, size);
  SpeedPatternTile tile(nullptr);
  const Status s = tile.decode(bytes.data(), static_cast<uint32_t>(bytes.size()), 0x5000123);
  if (s != kOk) {
    if (tile.count() != 0) std::abort();
    return 0;
  }
  for (uint32_t i = 0; i < tile.count(); ++i) {
    if (tile.find(tile.id(i)) >= static_cast<int32_t>(tile.count())) std::abort();
    for (uint32_t t = 0; t < 3; ++t) {
      const SpeedDayTable& table = tile.table(t, i);
      if (table.speeds.size() != table.runs.size() && !(table.speeds.empty() && table.runs.empty())) std::abort();
      for (uint32_t hour = 0; hour < 25; ++hour) {
        uint8_t speed = 0;
        const Status r = speed_at_hour(table, hour, speed);
        if (r != kOk && r != 1) std::abort();
      }
    }
  }
  return 0;
}

#pragma once
// What the city index search did on the calling thread, counted for the
// benchmarks: SQLite rows, ".ref" lists read, records read, files opened
// and read calls made. Plain per-thread counters; reset by assigning {}.
#include <cstdint>

namespace zcore {

struct CityIndexCounters {
  uint64_t rows = 0;
  uint64_t list_reads = 0;
  uint64_t records_read = 0;
  uint64_t file_opens = 0;
  uint64_t read_calls = 0;
};

CityIndexCounters& city_index_counters();

}  // namespace zcore

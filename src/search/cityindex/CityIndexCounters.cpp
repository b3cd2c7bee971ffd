/*
 * Gives the calling thread its own counters, zeroed at first use.
 */
#include "search/cityindex/CityIndexCounters.h"

namespace zcore {

CityIndexCounters& city_index_counters() {
  static thread_local CityIndexCounters counters;
  return counters;
}

}  // namespace zcore

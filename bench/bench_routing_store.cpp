// The routing containers and graph store, each beside a reference measured
// in the same run:
// - the paged heap's push, pop and decrease-key against std::priority_queue
//   (decrease-key there as a second push, the stale entry skipped on pop);
// - QEntry::load of the densest level-14 quad of converted Monaco against
//   GSegIdMap::load of the same quad (what the store adds to the link table);
// - local_index look-ups at levels 14, 13 and 12 over Monaco's densest quad
//   of each level;
// - GSlotList::get over 10,000 slots against a plain vector.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "common/geometry/Qnr.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/StreetAttrPackages.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "ConvertedExtract.h"
#include "routing/containers/GPagedHeap.h"
#include "routing/containers/GSlotList.h"
#include "routing/store/QEntryStorage.h"

namespace {

using zcore::ElementId;
using zcore::GPagedHeap;
using zcore::PQData;

// --- Heap ---

std::vector<int32_t> random_keys(size_t n) {
  // The fixed seed gives the paged heap and the priority queue the same keys for the same size.
  std::mt19937 rng(42);
  std::vector<int32_t> keys(n);
  // Keys lie between 0 and 99999999, so they fit int32_t and stay below the 0x7FFFFFFF passed to
  // the heap.
  for (int32_t& k : keys) k = static_cast<int32_t>(rng() % 100000000);
  return keys;
}

// Pushes every key, with `decrease` lowers every key once, pops all.
void run_paged_heap(benchmark::State& state, bool decrease) {
  const auto keys = random_keys(static_cast<size_t>(state.range(0)));
  // One item per key; its address is the handle that push and decrease_key receive. The vector
  // must not be resized while the heap holds these pointers.
  std::vector<PQData> items(keys.size());
  for (auto _ : state) {
    GPagedHeap heap(GPagedHeap::kHandleMode, 0x7FFFFFFF);
    for (size_t i = 0; i < keys.size(); ++i) heap.push(keys[i], &items[i]);
    if (decrease) {
      // Halving never raises a key: 9 becomes 4, and 0 stays 0.
      for (size_t i = 0; i < keys.size(); ++i) heap.decrease_key(keys[i] / 2, &items[i]);
    }
    PQData* h;
    // The sum needs 64 bits, since a million keys near 10^8 add up to about 10^14. It also gives
    // the pops a result that the compiler must keep.
    int64_t sum = 0;
    while (!heap.empty()) sum += heap.pop(&h);
    benchmark::DoNotOptimize(sum);
  }
  // An item is one key with all its operations, so with decrease it stands for a push, a decrease
  // and a pop.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PagedHeapPushPop(benchmark::State& state) { run_paged_heap(state, false); }
BENCHMARK(BM_PagedHeapPushPop)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PriorityQueuePushPop(benchmark::State& state) {
  const auto keys = random_keys(static_cast<size_t>(state.range(0)));
  using Node = std::pair<int32_t, uint32_t>;
  for (auto _ : state) {
    // std::greater turns the standard max-queue into a min-queue. Equal keys are ordered by the
    // index in the second member.
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    for (size_t i = 0; i < keys.size(); ++i) queue.push({keys[i], static_cast<uint32_t>(i)});
    int64_t sum = 0;
    while (!queue.empty()) {
      sum += queue.top().first;
      queue.pop();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PriorityQueuePushPop)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PagedHeapDecreaseKey(benchmark::State& state) { run_paged_heap(state, true); }
BENCHMARK(BM_PagedHeapDecreaseKey)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PriorityQueueDecreaseKey(benchmark::State& state) {
  const auto keys = random_keys(static_cast<size_t>(state.range(0)));
  using Node = std::pair<int32_t, uint32_t>;
  // Holds the latest key of each item, which is how the pop loop tells live entries from stale
  // ones.
  std::vector<int32_t> current(keys.size());
  for (auto _ : state) {
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    for (size_t i = 0; i < keys.size(); ++i) {
      current[i] = keys[i];
      queue.push({keys[i], static_cast<uint32_t>(i)});
    }
    for (size_t i = 0; i < keys.size(); ++i) {
      current[i] = keys[i] / 2;
      // The old entry stays in the queue, so it holds two entries per key from here on.
      queue.push({current[i], static_cast<uint32_t>(i)});
    }
    int64_t sum = 0;
    while (!queue.empty()) {
      const Node n = queue.top();
      queue.pop();
      // An entry counts only if its key is still current. Item 3 lowered from 10 to 5 is popped as
      // (5, 3), which matches, and later as (10, 3), which is skipped. For key 0 both entries
      // match, but they add nothing to the sum.
      if (n.first == current[n.second]) sum += n.first;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PriorityQueueDecreaseKey)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// --- Graph store over converted Monaco ---

// Monaco converted once, opened by a manager for the whole program.
struct Monaco : ConvertedExtract {
  Monaco() : ConvertedExtract("monaco.osm.pbf") {}

  // The quad of a level with the most elements.
  uint32_t densest(uint32_t level) {
    // The result stays 0 if no quad loads or none has elements. The strict comparison below keeps
    // the first of several equally dense quads.
    uint32_t best = 0, best_count = 0;
    // A quad of the given level spans 2^shift units: 2^18 at level 14 and 2^20 at level 12.
    const uint32_t shift = 32 - level;
    for (uint32_t y = box.y >> shift; y <= (box.y + box.height) >> shift; ++y) {
      for (uint32_t x = box.x >> shift; x <= (box.x + box.width) >> shift; ++x) {
        const uint32_t q = zcore::qnr_make(x, y, level);
        zcore::GStreetAttrReader reader(manager.get());
        if (reader.load(q) == zcore::kOk && reader.segment_count() > best_count) {
          best = q;
          best_count = reader.segment_count();
        }
      }
    }
    return best;
  }
};

Monaco& shared_monaco() {
  static Monaco m;
  return m;
}

// Bit that marks the level in an element's index word. Level 14 has none and falls through to 0,
// as does any other level.
uint32_t level_bit(uint32_t level) { return level == 13 ? 0x200000 : level == 12 ? 0x400000 : 0; }

void BM_QEntryLoadDensestQuad(benchmark::State& state) {
  Monaco& m = shared_monaco();
  if (!m.manager) return state.SkipWithError("no shared data (monaco.osm.pbf)");
  const uint32_t q = m.densest(14);
  zcore::QEntryStorage store;
  store.init();
  // The entry is fetched once, and the loop then empties and reloads this same one.
  zcore::QEntry* e = store.get({53u << 24, q}, m.manager.get());
  for (auto _ : state) {
    // Links are released and the entry cleared before each load, so each iteration loads into an
    // emptied entry. Both steps are inside the measured time.
    e->release_links();
    e->clear();
    if (!e->load(m.manager.get(), 69)) return state.SkipWithError("load failed");
  }
  state.counters["elements"] = e->element_count();
}
BENCHMARK(BM_QEntryLoadDensestQuad)->Unit(benchmark::kMicrosecond);

void BM_SegIdMapLoadDensestQuad(benchmark::State& state) {
  Monaco& m = shared_monaco();
  if (!m.manager) return state.SkipWithError("no shared data (monaco.osm.pbf)");
  const uint32_t q = m.densest(14);
  zcore::GSegIdMap map(m.manager.get());
  for (auto _ : state) {
    // Clearing is timed here as well, to match the entry benchmark, and the 69 passed to load is
    // the same in both.
    map.clear();
    if (map.load(q, 69) != zcore::kOk) return state.SkipWithError("load failed");
  }
  state.counters["elements"] = map.attributes().segment_count();
}
BENCHMARK(BM_SegIdMapLoadDensestQuad)->Unit(benchmark::kMicrosecond);

// local_index over every element of the level's densest quad.
void BM_LocalIndex(benchmark::State& state) {
  Monaco& m = shared_monaco();
  if (!m.manager) return state.SkipWithError("no shared data (monaco.osm.pbf)");
  const uint32_t level = static_cast<uint32_t>(state.range(0));
  const uint32_t q = m.densest(level);
  zcore::QEntryStorage store;
  store.init();
  // The store is asked with the level-14 form of the quad number; the level bit in the index word
  // carries the actual level.
  zcore::QEntry* e = store.get({53u << 24 | level_bit(level), zcore::qnr_to_level(q, 14)}, m.manager.get());
  // The links package depends on the level, so it is looked up instead of being fixed as in the
  // level-14 benchmarks.
  if (!e || !e->load(m.manager.get(), zcore::street_attr_packages(level).links)) {
    return state.SkipWithError("load failed");
  }
  std::vector<ElementId> ids;
  const zcore::GStreetAttrReader& attrs = e->links()->attributes();
  for (uint32_t i = 0; i < attrs.segment_count(); ++i) {
    const ElementId id = *attrs.segment_id(i);
    // The reader's ids get the level bit added before they go to local_index; at level 14 this
    // changes nothing. Collecting them here keeps the reader out of the timed loop.
    ids.push_back({id.index_word | level_bit(level), id.qnr});
  }
  for (auto _ : state) {
    uint32_t sum = 0;
    for (const ElementId& id : ids) sum += e->local_index(id);
    // The sum may wrap around in 32 bits, which does no harm, as it serves only to keep the
    // look-ups alive.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
  state.counters["elements"] = static_cast<double>(ids.size());
  state.counters["ranges"] = e->range_count();
}
BENCHMARK(BM_LocalIndex)->Arg(14)->Arg(13)->Arg(12);

// --- Slot list ---

void BM_SlotListGet(benchmark::State& state) {
  zcore::GSlotList list;
  // Slot i holds i + 1, the same content as in the vector benchmark, so both loops add up the same
  // values.
  for (uint32_t i = 0; i < 10000; ++i) list.append(i + 1);
  std::mt19937 rng(5);
  std::vector<uint32_t> order(10000);
  // Indices are drawn with repetition, so some slots are read several times and others not at all.
  // The seed matches the vector benchmark, which therefore reads in the same order.
  for (uint32_t& i : order) i = rng() % 10000;
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint32_t i : order) sum += list.get(i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SlotListGet);

void BM_VectorGet(benchmark::State& state) {
  // The reference: same values, same seed and same access order as the slot list, so the
  // difference in time comes from the container.
  std::vector<uint32_t> values(10000);
  for (uint32_t i = 0; i < 10000; ++i) values[i] = i + 1;
  std::mt19937 rng(5);
  std::vector<uint32_t> order(10000);
  for (uint32_t& i : order) i = rng() % 10000;
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint32_t i : order) sum += values[i];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_VectorGet);

}  // namespace

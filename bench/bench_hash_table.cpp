// SimpleHashTable against std::unordered_map on the same keys: quad-tree
// node numbers (1 << 2L | y << L | x, levels 10 to 15) with a road package
// id as the second word, as the map-data caches key their entries. The
// table runs with folded keys (mixed=0) and mixed ones (mixed=1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/containers/SimpleHashTable.h"

namespace {

using zcore::SimpleHashTable;

// Starts with key (0, 0); make_nodes() sets the real key, which has to happen before the node is
// inserted.
struct Node : SimpleHashTable::Entry {
  Node() : SimpleHashTable::Entry(0, 0) {}
  uint32_t payload = 0;
};

// The two words keep separate halves, so different keys never give the same number: hi = 53, lo =
// 0x100000 becomes 0x3500100000.
uint64_t packed(SimpleHashTable::Key k) { return uint64_t{k.hi} << 32 | k.lo; }

// Multiplication binds tighter than the shifts, and the shifts tighter than |. Level 10, x = 3, y
// = 2 gives 1048576 | 2048 | 3 = 1050627. x and y must be below 1 << level or the fields overlap.
// The leading bit keeps levels apart; at level 15 it is bit 30, so the number fits 32 bits.
uint32_t qnr(uint32_t level, uint32_t x, uint32_t y) { return 1u << 2 * level | y << level | x; }

// kind 0: nodes anywhere on levels 10 to 15; kind 1: the nodes of views, a
// block of 24 x 16 nodes per level around one place, ten packages each.
std::vector<SimpleHashTable::Key> make_keys(int kind, size_t n, uint32_t seed) {
  std::mt19937 engine(seed);
  auto rng = [&engine] { return static_cast<uint32_t>(engine()); };
  std::vector<SimpleHashTable::Key> keys;
  // Repeated keys are dropped here, and the outer loop goes on until there are exactly n different
  // ones.
  std::unordered_set<uint64_t> seen;
  auto add = [&](SimpleHashTable::Key k) {
    if (seen.insert(packed(k)).second) keys.push_back(k);
  };
  while (keys.size() < n) {
    if (kind == 0) {
      const uint32_t level = 10 + rng() % 6;
      const uint32_t mask = (1u << level) - 1;
      add({qnr(level, rng() & mask, rng() & mask), 53 + rng() % 10});
    } else {
      const uint32_t level = 10 + rng() % 6;
      const uint32_t mask = (1u << level) - 1;
      // One view yields up to 16 * 24 * 10 = 3,840 keys, so 1,000 keys are part of a single view
      // and 30,000 take at least eight. The mask wraps a block at the edge of its level: on level
      // 10, column 1020 + 10 becomes 6.
      const uint32_t x0 = rng() & mask, y0 = rng() & mask;
      for (uint32_t dy = 0; dy < 16 && keys.size() < n; ++dy)
        for (uint32_t dx = 0; dx < 24 && keys.size() < n; ++dx)
          for (uint32_t p = 53; p < 63 && keys.size() < n; ++p)
            add({qnr(level, (x0 + dx) & mask, (y0 + dy) & mask), p});
    }
  }
  return keys;
}

// Keys of the other kind's shape that are not in the set.
std::vector<SimpleHashTable::Key> make_misses(int kind, size_t n, const std::vector<SimpleHashTable::Key>& present) {
  std::unordered_set<uint64_t> in;
  for (auto k : present) in.insert(packed(k));
  std::vector<SimpleHashTable::Key> misses;
  // Candidates have the same kind as the stored keys but another seed. They are 2n different keys,
  // so as long as the set holds no more than n, at least n remain after filtering.
  for (auto k : make_keys(kind, n * 2, 991)) {
    if (misses.size() == n) break;
    if (!in.count(packed(k))) misses.push_back(k);
  }
  return misses;
}

std::vector<Node> make_nodes(const std::vector<SimpleHashTable::Key>& keys) {
  // Sized once, because the table and the map keep pointers to these elements; resizing the vector
  // while they are in use would leave those pointers dangling.
  std::vector<Node> nodes(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    nodes[i].key_lo = keys[i].lo;
    nodes[i].key_hi = keys[i].hi;
    nodes[i].payload = static_cast<uint32_t>(i);
  }
  return nodes;
}

void fill(SimpleHashTable& table, std::vector<Node>& nodes) {
  table.init(1024);
  // The nodes are elements of the caller's vector and can't be deleted one by one, so the table
  // must not own them. This also lets the same nodes go into a new table in the next round.
  table.set_owns_entries(false);
  for (Node& node : nodes) table.insert(&node);
}

// Mean entries compared by a successful lookup, and the longest chain.
void chain_counters(benchmark::State& state, const SimpleHashTable& table,
                    const std::vector<SimpleHashTable::Key>& keys) {
  std::vector<uint32_t> chain(table.bucket_count(), 0);
  double probes = 0;
  // Chain lengths are worked out from bucket_of() without walking the table. The k-th key of a
  // bucket adds k: three keys in one bucket add 1 + 2 + 3 = 6, a mean of 2 comparisons. The keys
  // must be those stored, and at least one.
  for (auto k : keys) probes += ++chain[table.bucket_of(k)];
  state.counters["mean_probes"] = probes / double(keys.size());
  state.counters["max_chain"] = *std::max_element(chain.begin(), chain.end());
  state.counters["buckets"] = table.bucket_count();
}

// Reads the third argument, which table_sizes() supplies and sizes() doesn't, so only the
// SimpleHashTable benchmarks can call this.
SimpleHashTable::Buckets buckets_of(const benchmark::State& state) {
  return state.range(2) ? SimpleHashTable::Buckets::kMixed : SimpleHashTable::Buckets::kFolded;
}

void BM_SimpleHashTable_Insert(benchmark::State& state) {
  const auto keys = make_keys(int(state.range(0)), size_t(state.range(1)), 1);
  auto nodes = make_nodes(keys);
  for (auto _ : state) {
    // Construction, init and destruction of the table are timed together with the inserts, as they
    // are for the map in BM_UnorderedMap_Insert.
    SimpleHashTable table(buckets_of(state));
    fill(table, nodes);
    benchmark::DoNotOptimize(table.size());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
  // The timed tables are gone after the loop, so one more is filled, untimed, for the chain
  // counters.
  SimpleHashTable table(buckets_of(state));
  fill(table, nodes);
  chain_counters(state, table, keys);
}

void BM_UnorderedMap_Insert(benchmark::State& state) {
  const auto keys = make_keys(int(state.range(0)), size_t(state.range(1)), 1);
  auto nodes = make_nodes(keys);
  for (auto _ : state) {
    std::unordered_map<uint64_t, Node*> map;
    // The map allocates an element of its own for each pair within the timed loop, whereas the
    // table is handed nodes made beforehand.
    for (Node& node : nodes) map.emplace(packed(node.key()), &node);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}

template <bool Hit>
void BM_SimpleHashTable_Find(benchmark::State& state) {
  const int kind = int(state.range(0));
  const auto keys = make_keys(kind, size_t(state.range(1)), 1);
  auto nodes = make_nodes(keys);
  SimpleHashTable table(buckets_of(state));
  fill(table, nodes);
  std::vector<SimpleHashTable::Key> probe = Hit ? keys : make_misses(kind, keys.size(), keys);
  // Shuffling keeps the lookups from following the order in which the nodes lie in memory.
  // BM_UnorderedMap_Find uses the same seeds, so both containers get the same keys in the same
  // order.
  std::shuffle(probe.begin(), probe.end(), std::mt19937(7));
  uint64_t found = 0;
  for (auto _ : state) {
    // Adding up the results gives each lookup a use, so the compiler can't drop it.
    for (auto k : probe) found += table.find(k) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(probe.size()));
  chain_counters(state, table, keys);
}

template <bool Hit>
void BM_UnorderedMap_Find(benchmark::State& state) {
  const int kind = int(state.range(0));
  const auto keys = make_keys(kind, size_t(state.range(1)), 1);
  auto nodes = make_nodes(keys);
  std::unordered_map<uint64_t, Node*> map;
  for (Node& node : nodes) map.emplace(packed(node.key()), &node);
  std::vector<SimpleHashTable::Key> probe = Hit ? keys : make_misses(kind, keys.size(), keys);
  std::shuffle(probe.begin(), probe.end(), std::mt19937(7));
  uint64_t found = 0;
  for (auto _ : state) {
    for (auto k : probe) found += map.find(packed(k)) != map.end();
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(probe.size()));
}

void sizes(benchmark::internal::Benchmark* b) {
  // Argument order matters: the benchmarks read the kind as range(0) and n as range(1).
  for (int kind : {0, 1})
    for (int n : {1000, 30000, 300000}) b->Args({kind, n});
  b->ArgNames({"view_keys", "n"});
}

// The six cases of sizes(), each with folded and mixed buckets, make 12 runs per benchmark.
void table_sizes(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int n : {1000, 30000, 300000})
      for (int mixed : {0, 1}) b->Args({kind, n, mixed});
  b->ArgNames({"view_keys", "n", "mixed"});
}

}  // namespace

BENCHMARK(BM_SimpleHashTable_Insert)->Apply(table_sizes);
BENCHMARK(BM_UnorderedMap_Insert)->Apply(sizes);
BENCHMARK(BM_SimpleHashTable_Find<true>)->Name("BM_SimpleHashTable_FindHit")->Apply(table_sizes);
BENCHMARK(BM_UnorderedMap_Find<true>)->Name("BM_UnorderedMap_FindHit")->Apply(sizes);
BENCHMARK(BM_SimpleHashTable_Find<false>)->Name("BM_SimpleHashTable_FindMiss")->Apply(table_sizes);
BENCHMARK(BM_UnorderedMap_Find<false>)->Name("BM_UnorderedMap_FindMiss")->Apply(sizes);

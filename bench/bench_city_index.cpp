// City index: CityIndexDb::select_refs of one word with a short (2 letters)
// and a long (the whole key) prefix over indexes of 10^4, 10^5 and 10^6
// generated keys with shared prefixes, beside, in the same run, an FTS5
// table with a prefix index over the same keys and the same statement on a
// copy without the NOCASE index; p50 and p95 per call as counters. Then
// search_words of one to three words, with what it did per search (rows,
// list reads, records read, file opens, read calls) beside the time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/CityIndexWriter.h"
#include "search/cityindex/AddrSearchAbs.h"
#include "search/cityindex/CityIndexCounters.h"
#include "search/cityindex/CityIndexDb.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/records/AddrQuery.h"

using namespace zcore;

namespace {

constexpr uint32_t kKeysPerPlace = 4;

// Key i: one of ten common beginnings, then three-letter syllables, so
// keys share prefixes as place names do (BAD, BER, NEU, ...).
std::string key_of(uint32_t i) {
  static const char* const heads[] = {"BAD", "BER", "NEU", "OBER", "UNTER", "SANKT", "GROSS", "KLEIN", "ALT", "HOCH"};
  static const char* const syllables[] = {"BAC", "BUR", "DOR", "FEL", "GEN", "HAU", "HEI", "KIR", "LAN", "LIN",
                                          "MAR", "MUN", "NAU", "ROD", "ROT", "SEE", "STE", "TAL", "WAL", "WEI"};
  std::string key = heads[i % 10];
  for (uint32_t rest = i / 10, n = 0; n < 3 || rest; ++n, rest /= 20) key += syllables[rest % 20];
  return key;
}

struct Index {
  std::string dir;
  uint32_t keys = 0;
  GString root;
};

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// The index of n keys, with fts.db (FTS5, prefix index) and plain.db (the
// same table without the NOCASE index) beside it; built once per process.
const Index& index_of(uint32_t n) {
  static std::map<uint32_t, std::unique_ptr<Index>> built;
  if (auto it = built.find(n); it != built.end()) return *it->second;
  auto index = std::make_unique<Index>();
  index->dir = (std::filesystem::temp_directory_path() / ("zgeo-bench-city-" + std::to_string(getpid()) + "-" +
                                                          std::to_string(n))).string();
  std::filesystem::create_directories(index->dir);
  static const bool removed = std::atexit([] {
    for (auto& [k, i] : built) std::filesystem::remove_all(i->dir);
  }) == 0;
  (void)removed;
  zgeo_fixtures::CityIndexSpec spec;
  for (uint32_t p = 0; p < n / kKeysPerPlace; ++p) {
    zgeo_fixtures::CityPlace place;
    place.names = {{0, key_of(p * kKeysPerPlace)}};
    place.x = 0x80000000u + p, place.y = 0x40000000u + p;
    place.x0 = place.x - 100, place.y0 = place.y - 100, place.x1 = place.x + 100, place.y1 = place.y + 100;
    spec.places.push_back(place);
  }
  for (uint32_t i = 0; i < n; ++i) spec.raw_keys[key_of(i)].insert(i / kKeysPerPlace);
  const zgeo_fixtures::CityIndexLayout layout = zgeo_fixtures::CityIndexWriter::write(index->dir, "BEN", spec);
  index->keys = static_cast<uint32_t>(layout.list_offsets.size());
  for (const char* name : {"fts.db", "plain.db"}) {
    sqlite3* db = nullptr;
    sqlite3_open((index->dir + "/" + name).c_str(), &db);
    exec(db, std::string(name) == "fts.db"
                 ? "CREATE VIRTUAL TABLE CITY_INDEX USING fts5(KEY, REF UNINDEXED, prefix='2 3 4 5 6');BEGIN;"
                 : "CREATE TABLE CITY_INDEX(KEY TEXT, REF INTEGER);BEGIN;");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO CITY_INDEX(KEY, REF) VALUES(?1, ?2)", -1, &insert, nullptr);
    for (const auto& [key, offset] : layout.list_offsets) {
      sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 2, offset);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT;");
    sqlite3_close(db);
  }
  const std::u16string root(index->dir.begin(), index->dir.end());
  index->root = GString(root.c_str());
  return *(built[n] = std::move(index));
}

// The word of query q: a key's first two letters, or the whole key.
std::string word_of(uint32_t q, uint32_t n, bool long_prefix) {
  const std::string key = key_of((q * 7919u) % n);
  return long_prefix ? key : key.substr(0, 2);
}

// Times each call; p50 and p95 in microseconds as counters. One call
// before the timing warms the connection and the page cache.
template <class Call>
void timed_calls(benchmark::State& state, Call call) {
  std::vector<double> us;
  uint32_t q = 1, rows = call(0);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rows = call(q++);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p95_us"] = us[us.size() * 95 / 100];
  state.counters["rows_last"] = rows;
}

void BM_SelectRefs(benchmark::State& state) {
  const Index& index = index_of(static_cast<uint32_t>(state.range(0)));
  const bool long_prefix = state.range(1) != 0;
  CityIndexDb db;
  const GString path = index.root + GString(u"/CityBEN.db");
  timed_calls(state, [&](uint32_t q) {
    const std::string word = word_of(q, index.keys, long_prefix);
    const std::u16string wide(word.begin(), word.end());
    auto rows = db.select_refs(path, wide.c_str());
    benchmark::DoNotOptimize(rows);
    return rows ? rows->size() : 0;
  });
}

// The same work through a raw connection: prepare, bind, step, finalize.
uint32_t run(sqlite3* db, const char* sql, const std::string& bound) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  sqlite3_bind_text(st, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
  uint32_t rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
    ++rows;
  }
  sqlite3_finalize(st);
  return rows;
}

void BM_Fts5Prefix(benchmark::State& state) {
  const Index& index = index_of(static_cast<uint32_t>(state.range(0)));
  const bool long_prefix = state.range(1) != 0;
  sqlite3* db = nullptr;
  sqlite3_open_v2((index.dir + "/fts.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  timed_calls(state, [&](uint32_t q) {
    return run(db, "SELECT DISTINCT REF FROM CITY_INDEX WHERE CITY_INDEX MATCH ?1 LIMIT 1024",
               "KEY:\"" + word_of(q, index.keys, long_prefix) + "\"*");
  });
  sqlite3_close(db);
}

void BM_LikeWithoutIndex(benchmark::State& state) {
  const Index& index = index_of(static_cast<uint32_t>(state.range(0)));
  const bool long_prefix = state.range(1) != 0;
  sqlite3* db = nullptr;
  sqlite3_open_v2((index.dir + "/plain.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  timed_calls(state, [&](uint32_t q) {
    const std::string word = word_of(q, index.keys, long_prefix);
    const std::u16string wide(word.begin(), word.end());
    return run(db, CityIndexDb::kSelectRefs, CityIndexDb::like_pattern(wide.c_str()).get());
  });
  sqlite3_close(db);
}

void BM_SearchWords(benchmark::State& state) {
  const Index& index = index_of(static_cast<uint32_t>(state.range(0)));
  const uint32_t words = static_cast<uint32_t>(state.range(1));
  AddrSearchAbs search(index.root);
  AddrQuery query;
  query.set_country(GString(u"BEN"));
  city_index_counters() = {};
  uint32_t q = 0;
  uint64_t found = 0;
  for (auto _ : state) {
    const uint32_t place = (q++ * 7919u) % (index.keys / kKeysPerPlace);
    std::string text;
    for (uint32_t w = 0; w < words; ++w) text += (w ? " " : "") + key_of(place * kKeysPerPlace + w);
    const std::u16string wide(text.begin(), text.end());
    query.set_city(GString(wide.c_str()));
    GVector<PlaceRecord*> results;
    search.search(query, results);
    found += results.size();
    for (PlaceRecord* r : results) delete r;
  }
  const CityIndexCounters& c = city_index_counters();
  const auto per_search = [&](uint64_t v) { return benchmark::Counter(static_cast<double>(v), benchmark::Counter::kAvgIterations); };
  state.counters["rows"] = per_search(c.rows);
  state.counters["list_reads"] = per_search(c.list_reads);
  state.counters["records"] = per_search(c.records_read);
  state.counters["opens"] = per_search(c.file_opens);
  state.counters["read_calls"] = per_search(c.read_calls);
  state.counters["found"] = per_search(found);
}

void sizes_and_prefixes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {10000, 100000, 1000000}) {
    for (int64_t long_prefix : {0, 1}) b->Args({n, long_prefix});
  }
}

}  // namespace

BENCHMARK(BM_SelectRefs)->Apply(sizes_and_prefixes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fts5Prefix)->Apply(sizes_and_prefixes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LikeWithoutIndex)->Apply(sizes_and_prefixes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchWords)->ArgsProduct({{10000, 100000, 1000000}, {1, 2, 3}})->Unit(benchmark::kMicrosecond);

// Search text: split_words and fold in characters per second over the
// street and place names of the shared extracts (skipped without
// ../shared/data) and over generated Cyrillic and Greek names, beside a
// plain ASCII upper-casing copy of the same texts in the same run; parse
// plus filter_readings per question of one to seven tokens, beside the
// bare token split of the same questions.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "osm2cdt/ExtractNames.h"
#include "search/freetext/AddrTokenParser.h"
#include "search/freetext/ReadingFilters.h"
#include "search/freetext/SplitQuery.h"
#include "search/text/LanguageCode.h"
#include "search/text/SearchTextNormaliser.h"

using namespace zcore;

namespace {

using Names = std::vector<std::u16string>;

// Each file is tested on its own, so a partly filled data folder still gives names from the files
// present, and with none the result is empty. A name found in several files is kept each time.
Names read_extract_names() {
  Names names;
  for (const char* file : {"monaco.osm.pbf", "andorra.osm.pbf", "north-bayreuth.osm.gz"}) {
    const std::string path = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/" + file;
    if (!std::filesystem::exists(path)) continue;
    const zgeo_osm::ExtractNames n = zgeo_osm::extract_names(zgeo_osm::read_osm_file(path));
    names.insert(names.end(), n.streets.begin(), n.streets.end());
    names.insert(names.end(), n.places.begin(), n.places.end());
  }
  return names;
}

// Two-part names from Cyrillic and Greek syllables, half of each script.
Names generated_names() {
  const char16_t* const cyrillic[] = {u"Мос", u"ква", u"Ще", u"лко", u"во", u"Жи", u"то", u"мир", u"Ха", u"рьков"};
  const char16_t* const greek[] = {u"Θεσ", u"σα", u"λο", u"νί", u"κη", u"Αθή", u"να", u"Ήπει", u"ρος", u"Ύδρα"};
  Names names;
  uint32_t seed = 12345;
  // The seed is fixed, so every run measures the same names. Multiplication wraps modulo 2^32, and
  // the result comes from the upper 16 bits because the low bits of such a generator repeat after
  // short periods.
  auto pick = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (uint32_t i = 0; i < 2000; ++i) {
    const auto* const* syllables = i % 2 ? greek : cyrillic;
    std::u16string name;
    for (uint32_t word = 0; word < 2; ++word) {
      if (word) name += u' ';
      // The count is drawn once, before the first syllable: pick(3) gives 0 to 2, so a word has 2
      // to 4 syllables. Swapping these draws would change all later names.
      for (uint32_t s = 0, count = 2 + pick(3); s < count; ++s) name += syllables[pick(10)];
    }
    names.push_back(name);
  }
  return names;
}

// The first call builds both sets, whichever one is asked for. over_names calls this before its
// timed loop, so reading and generating stay out of the measurement.
const Names& names_of(int64_t set) {
  static const Names extracts = read_extract_names();
  static const Names generated = generated_names();
  return set == 0 ? extracts : generated;
}

const char* set_label(int64_t set) { return set == 0 ? "extract names" : "Cyrillic and Greek"; }

// Counts UTF-16 code units, so a character outside the basic plane would count as two.
size_t units_of(const Names& names) {
  size_t units = 0;
  for (const std::u16string& n : names) units += n.size();
  return units;
}

// One iteration passes the whole set through work, so the time per iteration depends on the set's
// size; compare the sets by chars/s.
template <class Work>
void over_names(benchmark::State& state, Work work) {
  const Names& names = names_of(state.range(0));
  if (names.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  for (auto _ : state)
    for (const std::u16string& name : names) work(name);
  state.SetLabel(set_label(state.range(0)));
  // kIsRate divides the total by the elapsed time: 10 iterations over 5,000 units in half a second
  // report 100,000 chars/s.
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.iterations() * units_of(names)),
                                                 benchmark::Counter::kIsRate);
}

void BM_SplitWords(benchmark::State& state) {
  SearchTextNormaliser n;
  over_names(state, [&](const std::u16string& name) {
    n.split_words(name.c_str(), 1, 256, kLanguageAny);
    benchmark::DoNotOptimize(n.words().size());
  });
}

void BM_Fold(benchmark::State& state) {
  SearchTextNormaliser n;
  over_names(state, [&](const std::u16string& name) {
    benchmark::DoNotOptimize(n.fold(name.c_str(), kLanguageAny, true));
  });
}

// The reference: copy each name with 'a' to 'z' upper-cased.
void BM_AsciiUpperCopy(benchmark::State& state) {
  char16_t buffer[SearchTextNormaliser::kFoldUnits];
  over_names(state, [&](const std::u16string& name) {
    uint32_t i = 0;
    // The bound i + 1 keeps one unit free for the terminating zero, so a longer name is cut at
    // kFoldUnits - 1 units.
    for (; i + 1 < SearchTextNormaliser::kFoldUnits && i < name.size(); ++i) {
      const char16_t c = name[i];
      buffer[i] = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
    }
    buffer[i] = 0;
    benchmark::DoNotOptimize(buffer);
    // Together with DoNotOptimize this makes the compiler carry out the writes to buffer, which
    // nothing else reads.
    benchmark::ClobberMemory();
  });
}

// The entry at index k has k + 1 tokens, so the benchmark argument is the token count. A new entry
// must keep this order and extend both DenseRange calls.
const char16_t* const kQuestions[] = {
    u"Bayreuth",
    u"Maximilianstrasse Bayreuth",
    u"Maximilianstrasse 12 Bayreuth",
    u"Maximilianstrasse 12 95444 Bayreuth",
    u"Bad Berneck Maximilianstrasse 12 95460",
    u"Obere Maximilianstrasse 12 95444 Bayreuth Germany",
    u"Obere Maximilianstrasse 12 Bad Berneck Bundesrepublik Deutschland",
};

void BM_ParseFilter(benchmark::State& state) {
  const AddrTokenParser parser;
  const char16_t* question = kQuestions[state.range(0) - 1];
  GVector<GString> tokens, readings;
  size_t kept = 0;
  for (auto _ : state) {
    parser.parse(question, tokens, readings);
    filter_readings(tokens, readings, nullptr, u"DEU");
    // The question never changes within a run, so the counters after the loop can take the last
    // iteration's values.
    kept = readings.size();
    benchmark::DoNotOptimize(kept);
  }
  state.counters["tokens"] = static_cast<double>(tokens.size());
  state.counters["readings kept"] = static_cast<double>(kept);
}

// The reference: the token split alone.
void BM_SplitQuery(benchmark::State& state) {
  const char16_t* question = kQuestions[state.range(0) - 1];
  GVector<GString> tokens;
  for (auto _ : state) {
    // The vector outlives the iteration, so it is emptied before each split.
    tokens.clear();
    split_query(question, tokens);
    benchmark::DoNotOptimize(tokens.size());
  }
}

}  // namespace

// Argument 0 selects the extract names and 1 the generated ones; without shared data only argument
// 0 is skipped.
BENCHMARK(BM_SplitWords)->Arg(0)->Arg(1);
BENCHMARK(BM_Fold)->Arg(0)->Arg(1);
BENCHMARK(BM_AsciiUpperCopy)->Arg(0)->Arg(1);
BENCHMARK(BM_ParseFilter)->DenseRange(1, 7);
BENCHMARK(BM_SplitQuery)->DenseRange(1, 7);

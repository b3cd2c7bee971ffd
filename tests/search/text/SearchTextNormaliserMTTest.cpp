// Two threads that normalise at once. CTest runs each test in a process of
// its own, so there these threads are the first users of the character
// maps and race to build them (ThreadSanitizer watches the build).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "search/SearchTestSupport.h"
#include "search/text/SearchTextNormaliser.h"

using namespace zcore;

namespace {

TEST(SearchTextNormaliserMT, TwoThreadsNormaliseAtOnceOnFirstUse) {
  std::atomic<int> waiting{2};
  std::string results[2];
  auto work = [&](int i) {
    SearchTextNormaliser n;
    --waiting;
    while (waiting.load() > 0) {
    }
    for (int round = 0; round < 50; ++round) {
      n.split_words(u"Stra\u00DFe am Bahnhof-S\u00FCd \u041C\u043E\u0441\u043A\u0432\u0430", 1, 256,
                    i == 0 ? 172 : 42);
      n.fold(u"\u0391\u03B8\u03AE\u03BD\u03B1", 172, true);
    }
    results[i] = zgeo_test::u8(zgeo_test::joined(n.words()));
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  EXPECT_EQ(results[0], "STRASSE|AM|BAHNHOF|SUD|MOSKVA");
  EXPECT_EQ(results[1], "STRASSE|AM|BAHNHOF|SUED|MOSKVA");
}

}  // namespace

#pragma once
// Test support for the map-server client against the loopback HTTP server:
// a disk cache in a temporary folder, a downloader of three slots bound to
// it and aimed at the server ("localhost:<port>"), and loops that drive the
// client as the host's thread does until a condition holds.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/core/ProcessState.h"
#include "mapdata/CacheFixture.h"
#include "mapdata/online/GHttp_win.h"
#include "mapdata/MapServerRequests.h"
#include "support/LoopbackHttpServer.h"

namespace zgeo_test {

// A downloader whose records tests may fill by hand.
class TestDownloader : public zcore::GHttp_win {
 public:
  using GHttp_win::GHttp_win;
  using GHttp::record;
};

class MapServerFixture : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;

  void SetUp() override {
    ASSERT_TRUE(server.ok());
    host = "localhost:" + std::to_string(server.port());
    make_downloader();
  }
  void TearDown() override {
    http.reset();  // cancels what is left before the cache goes
    zcore::reset_process_state();
  }

  void make_downloader() {
    http = std::make_unique<TestDownloader>(3, &cache.cache);
    http->set_host(host.c_str());
    // Bounded, so that a fault fails a test instead of stalling it.
    http->set_timeout_ms(5000);
  }

  // The URL of a location search; the server answers it under
  // ("loc.localhost", "/lc").
  std::string location_url(const char16_t* text = u"Berlin") {
    char url[512];
    EXPECT_EQ(http->build_location_request(url, sizeof url, 10, text, nullptr, nullptr, nullptr), 0u);
    return url;
  }

  zcore::Status start_location(Completion& c, const char16_t* text = u"Berlin") {
    return http->start_request(location_url(text).c_str(), service_sink(), Completion::callback, &c);
  }

  // Lets the client process (as the manager's poll does) until done()
  // holds or the limit passes; whether it held.
  template <class Done>
  bool process_until(Done&& done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto end = Clock::now() + limit;
    while (!done()) {
      if (Clock::now() >= end) return false;
      http->process();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static int64_t ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  }

  LoopbackHttpServer server;  // outlives the downloader
  CacheFixture cache;
  std::unique_ptr<TestDownloader> http;
  std::string host;
};

}  // namespace zgeo_test

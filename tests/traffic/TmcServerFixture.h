#pragma once
// The TMC network of TmcNetworkFixture with a map-server client aimed at a
// loopback server, so that a message source over both resolves locations
// from the written tables and sends its street-geometry requests to the
// server, whose log the tests read.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/coding/Decode.h"
#include "mapdata/CacheFixture.h"
#include "mapdata/MapServerFixture.h"
#include "support/LoopbackHttpServer.h"
#include "traffic/TmcNetworkFixture.h"
#include "traffic/source/TMCMessageSource.h"

namespace zgeo_test {

// A street-geometry request as the server saw it.
struct SeenGeometryRequest {
  uint32_t country = 0, table = 0, location = 0, direction = 0, extent = 0;
  uint32_t x = 0, y = 0, radius = 0;
};

inline SeenGeometryRequest decode_geometry_request(const std::string& target) {
  SeenGeometryRequest r;
  const size_t q = target.find('?');
  if (q == std::string::npos) return r;
  const std::string hex = target.substr(q + 1);
  const zcore::Decode d(hex.data(), static_cast<uint32_t>(hex.size()), zcore::Decode::kHex);
  auto u16 = [&](uint8_t tag) { const auto* f = d.find(tag); return f ? f->u16() : 0xFFFFFFFFu; };
  r.country = u16(110);
  r.table = u16(111);
  r.location = u16(112);
  r.direction = u16(113);
  r.extent = u16(114);
  auto word = [](const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; };
  if (const auto* f = d.find(40); f && f->length == 8) {
    r.x = word(f->value);
    r.y = word(f->value + 4);
  }
  if (const auto* f = d.find(41)) r.radius = f->u32();
  return r;
}

class TmcServerTest : public TmcNetworkTest {
 protected:
  void SetUp() override {
    TmcNetworkTest::SetUp();
    ASSERT_TRUE(server.ok());
    host = "localhost:" + std::to_string(server.port());
    http = std::make_unique<TestDownloader>(3, &cache.cache);
    http->set_host(host.c_str());
    http->set_timeout_ms(5000);
  }
  void TearDown() override {
    source.reset();
    http.reset();
    TmcNetworkTest::TearDown();
  }

  // Opens the dataset and makes the source over it.
  void open_source(uint8_t direction_option = 1) {
    ASSERT_EQ(open_tmc(direction_option), zcore::kOk);
    source = std::make_unique<zcore::TMCMessageSource>(manager.get(), http.get(), 7, 25);
  }

  // A message of event 401 on the key with its direction and extent.
  static zcore::TMCMessage message_at(uint8_t country, uint16_t table, uint16_t location, uint8_t direction,
                                      uint8_t extent) {
    zcore::TMCMessage m = zcore::TMCMessage::at_location(country, table, location, direction, extent);
    m.event_code = 401;
    return m;
  }

  template <class Done>
  bool process_until(Done&& done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      http->process();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool process_until_idle() {
    return process_until([&] { return !http->has_active_transaction(); });
  }

  std::vector<SeenGeometryRequest> geometry_requests() const {
    std::vector<SeenGeometryRequest> out;
    for (const HttpRequestRecord& r : server.requests()) out.push_back(decode_geometry_request(r.target));
    return out;
  }

  LoopbackHttpServer server;  // outlives the downloader
  CacheFixture cache;
  std::unique_ptr<TestDownloader> http;
  std::string host;
  std::unique_ptr<zcore::TMCMessageSource> source;
};

}  // namespace zgeo_test

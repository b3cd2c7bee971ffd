#pragma once
// Test support for the traffic side of the query service: the map-server
// fixture (a loopback HTTP server started per test and a client of three
// slots aimed at it as "localhost:PORT", so "qs.localhost" reaches it), a
// message source using that client, and helpers that script the server's
// replies and read back the requests it saw.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/coding/Decode.h"
#include "common/core/ProcessState.h"
#include "fixtures/QsReplyWriter.h"
#include "mapdata/MapServerFixture.h"
#include "traffic/query/QSPendingRequests.h"
#include "traffic/source/TMCMessageSource.h"

namespace zgeo_test {

// One request as the server received it: its decoded message.
struct SeenRequest {
  std::string hex;  // the text after "/qs?"
  std::string name;
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t flag = 0;
};

inline SeenRequest decode_request(const std::string& target) {
  SeenRequest r;
  const size_t q = target.find('?');
  if (target.compare(0, 4, "/qs?") != 0 || q == std::string::npos) return r;
  r.hex = target.substr(q + 1);
  const zcore::Decode d(r.hex.data(), static_cast<uint32_t>(r.hex.size()), zcore::Decode::kHex);
  if (const auto* f = d.find(100); f && f->is_string(true)) r.name = reinterpret_cast<const char*>(f->value);
  if (const auto* f = d.find(101)) r.first = f->u32();
  if (const auto* f = d.find(102)) r.second = f->u32();
  if (const auto* f = d.find(103)) r.flag = f->u32();
  return r;
}

inline std::string as_body(const zgeo_fixtures::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class QueryServerFixture : public MapServerFixture {
 protected:
  void SetUp() override {
    zcore::reset_process_state();
    MapServerFixture::SetUp();
    source = std::make_unique<zcore::TMCMessageSource>(http.get());
  }

  void TearDown() override {
    source.reset();  // withdraws what is still under way
    MapServerFixture::TearDown();
  }

  // The same reply to every query-service request.
  void reply_with(const zgeo_fixtures::Bytes& body) {
    HttpReply reply;
    reply.body = as_body(body);
    server.set_reply("qs.localhost", "/qs", reply);
  }
  void reply_with(HttpReply reply) { server.set_reply("qs.localhost", "/qs", std::move(reply)); }

  // A server that answers each text request with the text of its first key
  // (404 for a key it does not know).
  void serve_texts(std::map<uint32_t, std::u16string> texts) {
    server.set_responder([texts = std::move(texts)](const HttpRequestRecord& request, HttpReply& reply) {
      const SeenRequest r = decode_request(request.target);
      const auto it = texts.find(r.first);
      if (it == texts.end()) return false;
      reply.body = as_body(zgeo_fixtures::QsReplyWriter::text_reply(r.first, r.second, it->second));
      return true;
    });
  }

  // Until no transfer is in flight.
  bool process_until_idle() {
    return process_until([&] { return !http->has_active_transaction(); });
  }

  std::vector<SeenRequest> seen_requests() const {
    std::vector<SeenRequest> out;
    for (const HttpRequestRecord& r : server.requests()) out.push_back(decode_request(r.target));
    return out;
  }

  std::unique_ptr<zcore::TMCMessageSource> source;
};

}  // namespace zgeo_test

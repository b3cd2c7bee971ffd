#pragma once
// Test support for the map-server client: the fields of a request as they
// travel in a URL's query, and a recorder of service completions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/coding/Decode.h"
#include "mapdata/container/GMemQNodeFile.h"

namespace zgeo_test {

struct RequestField {
  uint8_t tag;
  std::vector<uint8_t> value;

  uint32_t u32() const {
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && i < value.size(); ++i) v |= static_cast<uint32_t>(value[i]) << (8 * i);
    return v;
  }
  uint64_t u64() const {
    uint64_t v = 0;
    for (size_t i = 0; i < 8 && i < value.size(); ++i) v |= static_cast<uint64_t>(value[i]) << (8 * i);
    return v;
  }
};

// The fields of the request after the '?' of a URL or request target,
// decoded from its hexadecimal text (the end marker is not a field).
inline std::vector<RequestField> request_fields(const std::string& url) {
  std::vector<RequestField> out;
  const size_t q = url.find('?');
  if (q == std::string::npos) return out;
  const std::string hex = url.substr(q + 1);
  EXPECT_EQ(hex.size() % 2, 0u) << hex;
  for (char c : hex) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << hex;
  const zcore::Decode message(hex.data(), static_cast<uint32_t>(hex.size()), zcore::Decode::kHex);
  EXPECT_TRUE(message.is_complete()) << hex;
  for (uint32_t i = 0; i < message.get_field_count(); ++i) {
    const zcore::Decode::Field& f = message[i];
    out.push_back({f.tag, std::vector<uint8_t>(f.value, f.value + f.length)});
  }
  return out;
}

inline std::vector<uint8_t> tags_of(const std::vector<RequestField>& fields) {
  std::vector<uint8_t> tags;
  for (const RequestField& f : fields) tags.push_back(f.tag);
  return tags;
}

// The first field with the tag, or null.
inline const RequestField* field(const std::vector<RequestField>& fields, uint8_t tag) {
  for (const RequestField& f : fields)
    if (f.tag == tag) return &f;
  return nullptr;
}

// Completions of service requests: the callback records them and deletes
// the sink, as a requester does.
struct Completion {
  int calls = 0;
  bool success = false;
  std::string body;
  uint32_t sink_status = 0;
  bool had_sink = false;

  static void callback(void* context, bool success, zcore::GMemQNodeFile* sink) {
    auto* c = static_cast<Completion*>(context);
    ++c->calls;
    c->success = success;
    c->had_sink = sink != nullptr;
    if (!sink) return;
    c->body.assign(reinterpret_cast<const char*>(sink->data()), sink->byte_size());
    c->sink_status = sink->reply_status();
    sink->close();
    delete sink;
  }
};

// A service reply sink as requesters make them: not owned by a cache.
inline zcore::GMemQNodeFile* service_sink() { return new zcore::GMemQNodeFile(0xFFFFFFFDu, nullptr, false); }

}  // namespace zgeo_test

/*
 * Fetches the data version with a blocking GET into a memory sink and decodes the reply's tags
 * into values. An update then puts the answer, or defaults, into the process record and copies
 * from there into the client's request fields.
 */
#include "mapdata/online/GMapDataVersionQuery.h"

#include <new>

#include "common/coding/Decode.h"
#include "mapdata/online/GHttp_win.h"
#include "mapdata/container/GMemQNodeFile.h"

namespace zcore {

Status GMapDataVersionQuery::query_data_version(GHttp_win& downloader, GMapDataVersion* out) {
  if (m_cached.is_known()) {
    *out = m_cached;
    return kOk;
  }
  out->values[0] = GMapDataVersion::kUnknown;
  out->values[1] = GMapDataVersion::kUnknown;
  char url[kUrlBytes];
  if (downloader.build_version_request(url, sizeof url) != kOk) return 1;
  GMemQNodeFile* sink = new (std::nothrow) GMemQNodeFile(kReplyId, nullptr, false);
  if (!sink) return 1;
  sink->add_reference();
  const Status result = downloader.get_sync(url, sink);
  if (result == kOk) {
    sink->seek(0, 0);
    uint32_t size = 0;
    sink->size(&size);
    const Decode reply(sink->data(), size, Decode::kAuto);
    bool seen[3] = {};
    for (uint32_t i = 0; i < reply.get_field_count(); ++i) {
      const Decode::Field& f = reply[i];
      if (f.tag < kFirstValueTag || f.tag > kFirstValueTag + 3) continue;
      const uint32_t v = f.tag - kFirstValueTag;
      out->values[v] = f.u32();
      if (v < 3) seen[v] = true;
    }
    // Value 3 is optional: tags 40 to 42 without 43 are remembered, while tag 40 alone reaches
    // *out but leaves the next call to ask again.
    if (seen[0] && seen[1] && seen[2]) m_cached = *out;
  }
  sink->close();
  sink->remove_reference();
  return result;
}

Status GMapDataVersionQuery::update_data_version(GHttp_win& downloader) {
  GMapDataVersion answer;
  const Status result = query_data_version(downloader, &answer);
  GMapDataVersion& process = process_data_version();
  if (answer.is_known()) {
    process = answer;
  } else {
    // A failed GET ends here too, as value 0 is then still 255; the defaults make the record
    // known, since their value 0 is 0.
    for (uint32_t i = 0; i < 4; ++i) process.values[i] = kDefaultValues[i];
    process.values[4] = answer.values[4];
  }
  apply_data_version(process, downloader);
  return result;
}

void apply_data_version(const GMapDataVersion& version, GHttp& client) {
  client.set_version_fields(version.values[0], version.values[1], version.values[2]);
}

}  // namespace zcore

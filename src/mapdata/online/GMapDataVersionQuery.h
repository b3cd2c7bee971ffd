#pragma once
// The synchronous request for the version of the map server's data. The
// map-data manager runs it on the host's thread when its first lookup
// misses the datasets and the disk cache while downloads are allowed and no
// version is known; every later request echoes the version in its header
// (tags 23, 24 and 26).
#include <cstdint>

#include "common/core/Status.h"
#include "mapdata/online/GMapDataVersion.h"

namespace zcore {

class GHttp;
class GHttp_win;

class GMapDataVersionQuery {
 public:
  static constexpr uint32_t kUrlBytes = 256;
  static constexpr uint32_t kReplyId = 0xFFFFFFFCu;  // -4
  // Reply tags of values 0 to 3.
  static constexpr uint8_t kFirstValueTag = 40;
  // What the process takes when the server named no version (value 4 is
  // the answer's).
  static constexpr uint32_t kDefaultValues[4] = {0, 0, 8, 0};

  // Gives the remembered values at once (0) once a reply carried tags 40,
  // 41 and 42. Otherwise sets values 0 and 1 of *out to 255 and GETs the
  // version on the calling thread: reply tags 40 to 43 (raw or hexadecimal)
  // give values 0 to 3. 1 when the URL does not fit or the GET failed; the
  // reply is never stored.
  Status query_data_version(GHttp_win& downloader, GMapDataVersion* out);

  // Runs the query; the process-wide record takes the answer when it named
  // value 0, else the defaults 0, 0, 8, 0 (and the answer's value 4); the
  // downloader's request fields take values 0 to 2 of the process record.
  // The query's result.
  Status update_data_version(GHttp_win& downloader);

  bool knows_version() const { return m_cached.is_known(); }
  const GMapDataVersion& cached() const { return m_cached; }

 private:
  GMapDataVersion m_cached;  // value 0 stays 255 until a complete reply
};

// Copies values 0 to 2 of a version record into a client's request fields
// (the manager's init does this for a record loaded from "config.cfg").
void apply_data_version(const GMapDataVersion& version, GHttp& client);

}  // namespace zcore

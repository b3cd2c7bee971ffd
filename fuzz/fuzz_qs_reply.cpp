// Arbitrary bytes as a query-service text reply, through the parser and
// through a text provider's reply handler (the way a transfer's sink
// reaches it). A reply either is refused or gives a text of 1 to 1,024
// units that the provider then finds under the reply's keys.
#include <cstddef>
#include <cstdint>

#include "mapdata/container/GMemQNodeFile.h"
#include "traffic/query/QSPendingRequests.h"
#include "traffic/query/QSProtocol.h"
#include "traffic/query/QSTextReply.h"
#include "traffic/query/TMCReplyCallback.h"
#include "traffic/query/TMCTextProvider.h"
#include "FuzzRequire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  zcore::internal::QSTextReply reply;
  const int32_t result = zcore::internal::parse_qs_text_reply(data, static_cast<uint32_t>(size), reply);
  require(result == 0 || result == -1);
  if (result == 0) {
    const uint32_t n = reply.text.length();
    require(n >= 1 && n <= zcore::internal::kQSMaxTextUnits);
  } else {
    require(!reply.text.has_value());
  }

  zcore::TMCTextProvider provider(nullptr);
  auto* sink = new zcore::GMemQNodeFile(0xFFFFFFEFu, nullptr, true);
  sink->add_reference();
  sink->write(data, static_cast<uint32_t>(size));
  require(zcore::internal::note_qs_request(&provider, sink));
  zcore::tmc_reply_callback(&provider, true, sink);
  zcore::GString found;
  require((provider.find_text(reply.first, reply.second, found) == 0) == (result == 0));
  if (result == 0) require(found.length() == reply.text.length());
  return 0;
}

/*
 * Keeps server texts in a hash table under two keys and fills it from the replies to its own
 * requests. A reply reaches the shared handler with the provider as its context; the handler
 * parses it and stores the text under the keys found in the reply, not those of the request.
 * Lookups only read the table and send nothing themselves.
 */
#include "traffic/query/TMCTextProvider.h"

#include <new>

#include "mapdata/container/GMemQNodeFile.h"
#include "traffic/query/QSPendingRequests.h"
#include "traffic/query/QSTextReply.h"

namespace zcore {
namespace {

constexpr uint32_t kInitialBuckets = 64;

struct TextEntry : SimpleHashTable::Entry {
  TextEntry(uint32_t first, uint32_t second, const GString& value) : Entry(first, second), text(value) {}
  GString text;
};

}  // namespace

namespace internal {

QSTextReplyHandler& QSTextReplyHandler::instance() {
  static QSTextReplyHandler handler;
  return handler;
}

void QSTextReplyHandler::on_reply(QSRequestContext* context, bool success, GMemQNodeFile* sink) {
  auto* provider = static_cast<TMCTextProvider*>(context);
  if (!success || !sink) {
    // Also a start refused at once: the sender learns that the sink is gone.
    provider->client().failed = 1;
  } else {
    QSTextReply reply;
    // A reply that does not parse is dropped without setting failed; its text simply stays
    // missing.
    if (parse_qs_text_reply(sink->data(), sink->byte_size(), reply) == 0)
      provider->store_text(reply.first, reply.second, reply.text);
  }
  dispose_qs_sink(sink);
}

}  // namespace internal

TMCTextProvider::TMCTextProvider(GHttp* http)
    : QSRequestContext(&internal::QSTextReplyHandler::instance()), m_client(http) {
  m_texts.init(kInitialBuckets);
}

// Runs before the members are destroyed, so the client is still there to name the http object.
TMCTextProvider::~TMCTextProvider() { internal::withdraw_qs_requests(m_client.http, this); }

int32_t TMCTextProvider::find_text(uint32_t first, uint32_t second, GString& out) const {
  const auto* entry = static_cast<const TextEntry*>(m_texts.find({first, second}));
  if (!entry) return -1;
  out = entry->text;
  return 0;
}

int32_t TMCTextProvider::store_text(uint32_t first, uint32_t second, const GString& text) {
  // An existing entry is changed in place, so a key never gets a second entry.
  if (auto* entry = static_cast<TextEntry*>(m_texts.find({first, second}))) {
    entry->text = text;
    return 0;
  }
  auto* entry = new (std::nothrow) TextEntry(first, second, text);
  if (!entry) return -1;
  m_texts.insert(entry);
  return 0;
}

}  // namespace zcore

/*
 * Keeps street geometries from the server in a hash table, each under a key packed from its
 * location. The shared reply handler parses a reply and stores it here; resolution later looks the
 * same location up and copies the geometry out. Storing and finding both build their key with
 * key_of, so they must go on sharing it.
 */
#include "traffic/source/TMCLocationContext.h"

#include <new>

#include "mapdata/container/GMemQNodeFile.h"
#include "traffic/query/QSPendingRequests.h"

namespace zcore {
namespace {

constexpr uint32_t kInitialBuckets = 16;

// Country 1, table 2, location 0x1234, direction 1 and extent 3 give the words 0x00010002 and
// 0x12340103. The masks keep a value that is too wide from running into its neighbour.
SimpleHashTable::Key key_of(uint32_t country, uint32_t table, uint32_t location, uint32_t direction,
                            uint32_t extent) {
  return {(country & 0xFFFF) << 16 | (table & 0xFFFF), (location & 0xFFFF) << 16 | (direction & 0xFF) << 8 | (extent & 0xFF)};
}

struct GeometryEntry : SimpleHashTable::Entry {
  explicit GeometryEntry(SimpleHashTable::Key key) : Entry(key) {}
  TMCMessageBody body;
};

}  // namespace

namespace internal {

QSGeometryReplyHandler& QSGeometryReplyHandler::instance() {
  static QSGeometryReplyHandler handler;
  return handler;
}

void QSGeometryReplyHandler::on_reply(QSRequestContext* context, bool success, GMemQNodeFile* sink) {
  auto* locations = static_cast<TMCLocationContext*>(context);
  if (!success || !sink) {
    // Also a start refused at once: the sender learns that the sink is gone.
    locations->client().failed = 1;
  } else {
    QSGeometryReply reply;
    if (parse_qs_geometry_reply(sink->data(), sink->byte_size(), reply) == 0) locations->store(reply);
  }
  dispose_qs_sink(sink);
}

}  // namespace internal

TMCLocationContext::TMCLocationContext(internal::QSClient& client)
    : QSRequestContext(&internal::QSGeometryReplyHandler::instance()), m_client(client) {
  m_geometries.init(kInitialBuckets);
}

// The client is held by reference and read here, so it must outlive the context.
TMCLocationContext::~TMCLocationContext() { internal::withdraw_qs_requests(m_client.http, this); }

int32_t TMCLocationContext::store(const internal::QSGeometryReply& reply) {
  const SimpleHashTable::Key key = key_of(reply.country, reply.table, reply.location, reply.direction, reply.extent);
  auto* entry = new (std::nothrow) GeometryEntry(key);
  if (!entry) return -1;
  TMCMessageBody& b = entry->body;
  // The entry is filled before the table is touched: a failed copy deletes it and leaves an older
  // geometry of this location in place.
  if (b.names.insert(0, reply.names.size(), reply.names.data()) != 0 ||
      b.element_ids.insert(0, reply.element_ids.size(), reply.element_ids.data()) != 0 ||
      b.points.insert(0, reply.points.size(), reply.points.data()) != 0) {
    delete entry;
    return -1;
  }
  b.table_number = reply.table;
  b.country_code = static_cast<uint8_t>(reply.country);
  // Replacing frees the old entry together with its body, so a pointer that find returned for this
  // location must not be kept across a store.
  delete m_geometries.remove(key);
  m_geometries.insert(entry);
  return 0;
}

const TMCMessageBody* TMCLocationContext::find(uint32_t country, uint32_t table, uint32_t location,
                                               uint32_t direction, uint32_t extent) const {
  const auto* entry =
      static_cast<const GeometryEntry*>(m_geometries.find(key_of(country, table, location, direction, extent)));
  return entry ? &entry->body : nullptr;
}

}  // namespace zcore

// The online path of a route leg: the request to the map server's route
// service, its completion and the reply turned into the leg's element list,
// records, junction cache and the router's previous route.
#include <algorithm>
#include <new>

#include "common/coding/Decode.h"
#include "common/geometry/GeoDistance.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/online/GHttp_win.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/costs/RouterOptions.h"
#include "routing/online/RouteReplyRecord.h"
#include "routing/route/GRouteLeg.h"
#include "routing/router/GRouter.h"

namespace zcore {

using namespace route_reply;

namespace {

constexpr uint32_t kRequestBytes = 1024;
// The sink id of a route reply.
constexpr uint32_t kRouteReplyId = static_cast<uint32_t>(-3);
// Option bits that only the local router uses.
constexpr uint16_t kLocalOnlyOptions = 0x0340;

// Whole km/h of a speed in m/s, held at 255 (71 m/s and more would not fit).
uint8_t kmh_of(uint8_t ms) { return static_cast<uint8_t>(std::min<uint32_t>(ms * 36u / 10u, 255u)); }

}  // namespace

GHttp* GRouteLeg::online_client() const {
  if (m_http) return m_http;
  return m_manager ? m_manager->downloader() : nullptr;
}

void GRouteLeg::cancel_online() {
  if (!(m_state & leg_state::kAwaitingReply)) return;
  // The client completes the transfer as failed, through on_online_reply.
  if (GHttp* http = online_client()) http->cancel_all();
}

Status GRouteLeg::start_online() {
  GHttp* http = online_client();
  if (!http) {
    m_result = kLegNoRoute;
    abort();
    return GHttp::kRefused;
  }
  m_http = http;
  GVector<uint32_t> words;  // index word, qnr per penalty
  const uint32_t n = std::min<uint32_t>(m_penalties.size(), GHttp::kMaxPenaltyElements);
  if (words.reserve(2 * n) != 0) {
    m_result = kLegNoRoute;
    abort();
    return kOutOfMemory;
  }
  for (uint32_t i = 0; i < n; ++i) {
    words.push_back(m_penalties[i].index_word);
    words.push_back(m_penalties[i].qnr);
  }
  char request[kRequestBytes];
  const Status built = http->build_route_request(request, sizeof request, m_start.y, m_start.x, m_target.y,
                                                 m_target.x, m_options & ~kLocalOnlyOptions,
                                                 n ? words.data() : nullptr, n, true);
  if (built != kOk) {
    m_result = kLegNoRoute;
    abort();
    return built;
  }
  GMemQNodeFile* sink = new (std::nothrow) GMemQNodeFile(kRouteReplyId, nullptr, false);
  if (!sink) {
    m_result = kLegNoRoute;
    abort();
    return kOutOfMemory;
  }
  sink->add_reference();
  const Status s = http->start_request(request, sink, &GRouteLeg::on_online_reply, this);
  if (s == kOk) {
    m_state |= leg_state::kAwaitingReply;
    return kOk;
  }
  // A refusal has completed through the callback already.
  m_state &= ~leg_state::kReplyArrived;
  if (s == GHttp::kAllBusy) {
    m_state |= leg_state::kRequestPending;
    http->process();
    return kOk;
  }
  m_result = kLegNoRoute;
  abort();
  return s;
}

void GRouteLeg::on_online_reply(void* context, bool success, GMemQNodeFile* reply) {
  auto* leg = static_cast<GRouteLeg*>(context);
  if (success && reply) leg->parse_online_reply(reply);
  if (reply) {
    reply->close();
    reply->remove_reference();
  }
  leg->m_state = (leg->m_state & ~leg_state::kAwaitingReply) | leg_state::kReplyArrived;
}

Status GRouteLeg::parse_online_reply(GMemQNodeFile* reply) {
  m_elements.clear();
  m_records.clear();
  clear_junctions();
  reply->seek(0, 0);
  uint32_t size = 0;
  reply->size(&size);
  const Status s = parse_reply_bytes(reply->data(), size);
  if (s != kOk) {
    // Refused as a whole: no part of an invalid reply is routed on.
    m_elements.clear();
    m_records.clear();
    clear_junctions();
  }
  return s;
}

Status GRouteLeg::parse_reply_bytes(const uint8_t* data, uint32_t size) {
  const Decode message(data, size, Decode::kAuto);
  if (!message.is_complete()) return kCorruptRecord;
  const uint32_t count = message.get_field_count();
  uint32_t i = 0;
  while (i < count && message[i].tag != kTagEnd) ++i;
  if (i == count) return kNotFound;  // no header end: no elements
  ++i;

  const bool pedestrian = (m_options & router_option::kPedestrian) != 0;
  GVector<uint8_t> directions, speeds;
  RouteReplyRecord record;
  GVector<GRoadElement>* junctions = nullptr;
  bool has_junctions = false;
  bool counted = false;
  PackedGeoCoordinate connection = m_start;
  Status s = kOk;
  for (; i < count && s == kOk; ++i) {
    const Decode::Field& f = message[i];
    const uint32_t after = bytes_after_field(message, f);
    if (f.tag == kTagCount) {
      if (f.length != 4 || counted) {
        s = kCorruptRecord;
        break;
      }
      counted = true;
      // Room for no more records than the bytes present can hold.
      const uint32_t n = std::min(f.u32(), after / kMinRecordBytes);
      if (m_elements.reserve(n) != 0 || m_records.reserve(n) != 0 || directions.reserve(n) != 0 ||
          speeds.reserve(n) != 0)
        s = kOutOfMemory;
    } else if (RouteReplyRecord::is_record_tag(f.tag)) {
      s = record.take(f, after);
    } else if (f.tag == kTagJunctions) {
      delete junctions;
      junctions = nullptr;
      has_junctions = true;
      s = parse_junction_elements(f.value, f.length, &junctions);
    } else if (f.tag == kTagEnd) {
      GRoadElement built;
      s = record.build(built);
      if (s != kOk) break;
      if (m_elements.push_back(record.id()) != 0 || m_records.push_back(built) != 0) {
        s = kOutOfMemory;
        break;
      }
      const uint32_t code = built.attributes & kRoadDirectionMask;
      bool reversed = code == 2;
      const GVector<PackedGeoCoordinate>& points = *built.points();
      if ((code == 3 || pedestrian) && !points.empty())
        reversed = distance_m(connection, points[0]) >= distance_m(connection, points[points.size() - 1]);
      if (!points.empty()) connection = reversed ? points[0] : points[points.size() - 1];
      if (directions.push_back(reversed ? 1 : 0) != 0 || speeds.push_back(kmh_of(built.average_speed)) != 0) {
        s = kOutOfMemory;
        break;
      }
      // An empty list is kept too: that junction has no other roads.
      if (has_junctions) {
        s = add_junction_entry(record.id(), junctions);
        junctions = nullptr;
        has_junctions = false;
      }
      record.clear();
    }
  }
  delete junctions;
  // An element cut off before its end field.
  if (s == kOk && record.has_id()) s = kCorruptRecord;
  if (s != kOk) return s;
  s = m_router->remember_route(m_elements, &directions, nullptr, &speeds);
  sort_road_elements(m_records);
  return s;
}

Status GRouteLeg::finish_online() {
  const bool pedestrian = (m_options_in_effect & router_option::kPedestrian) != 0;
  if (m_records.empty()) {
    m_result = kLegNoRoute;
    abort();
    return 6;
  }
  if (pedestrian) make_two_way(m_records);
  GVector<uint8_t> speeds;
  if (!pedestrian) {
    if (speeds.reserve(m_elements.size()) != 0) {
      m_result = kLegNoRoute;
      abort();
      return kOutOfMemory;
    }
    for (const ElementId& e : m_elements) {
      const int32_t at = find_road_element(m_records, e);
      speeds.push_back(at < 0 ? 0 : kmh_of(m_records[static_cast<uint32_t>(at)].average_speed));
    }
  }
  const Status s = build_nodes(m_elements, m_records, nullptr, pedestrian ? nullptr : &speeds);
  if (s != kOk) {
    m_result = kLegNoRoute;
    abort();
    return s;
  }
  m_reroute_streak = 0;
  m_finished_tick = tick_now();
  return kOk;
}

}  // namespace zcore

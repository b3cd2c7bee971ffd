#pragma once
// Test support for the sample-data builder: opens a written dataset with the
// map-data manager, reads its road packages back with the engine's segment
// decoder, then follows each element from its first part across QNode
// borders to its last by their shared border points (a check of the parts
// independent of the engine's own geometry walk, which is compared to it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/files/GFile.h"
#include "common/text/GString.h"
#include "common/containers/GVector.h"
#include "common/text/TextEncoding.h"
#include "common/core/ProcessState.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/decoders/GHighwaySegmentDecoder.h"
#include "mapdata/decoders/GSegmentDecoder.h"
#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/names/GPoiReader.h"
#include "common/coding/GBitReader.h"
#include "common/records/PoiRecord.h"
#include "osm2cdt/CompanionPackages.h"
#include "osm2cdt/RoadNetwork.h"
#include "support/TempDir.h"

namespace zgeo_test {

struct ReadItem {
  zcore::ElementId id;
  uint32_t flags = 0;  // bit 0 starts here, bit 1 ends here
  std::vector<zcore::PackedGeoCoordinate> points;
};

// The items of one road package through the manager's segment decoder.
inline std::vector<ReadItem> read_segment_package(zcore::GMapDataManager& manager, uint32_t qnr, uint32_t package) {
  std::vector<ReadItem> items;
  zcore::GCachedDecoder* cached = manager.acquire_decoder(qnr, package);
  auto* decoder = dynamic_cast<zcore::GSegmentDecoder*>(cached);
  EXPECT_NE(decoder, nullptr) << "no segment decoder for " << std::hex << qnr << "/" << package;
  for (uint32_t i = 0; decoder && i < decoder->item_count(); ++i) {
    ReadItem item;
    item.id = *decoder->element_id(i);
    item.flags = decoder->flags(i);
    uint32_t n = 0;
    const zcore::PackedGeoCoordinate* points = decoder->points(i, &n);
    item.points.assign(points, points + n);
    items.push_back(std::move(item));
  }
  if (cached) cached->remove_reference();
  return items;
}

struct ReadDataset {
  uint32_t format_version = 0;
  uint32_t text_encoding = 0;
  uint32_t level[10] = {};
  uint32_t shift[10] = {};
  // Items per (qnr, package).
  std::map<std::pair<uint32_t, uint32_t>, std::vector<ReadItem>> packages;
  // Each element's polyline, walked from its first part to its last.
  std::map<std::pair<uint32_t, uint32_t>, std::vector<zcore::PackedGeoCoordinate>> elements;
};

// The four neighbours of a tile.
inline std::vector<uint32_t> neighbours(uint32_t qnr) {
  uint32_t x = 0, y = 0;
  const uint32_t level = zcore::qnr_split(qnr, x, y);
  return {zcore::qnr_make(x + 1, y, level), zcore::qnr_make(x - 1, y, level), zcore::qnr_make(x, y + 1, level),
          zcore::qnr_make(x, y - 1, level)};
}

// Walks every element: the part with bit 0 in the id's QNode, then while the
// part has no bit 1 the part of the same id in a neighbouring QNode that
// starts at the border point where the last one ended.
inline void walk_elements(ReadDataset& d) {
  for (const auto& [key, items] : d.packages) {
    for (const ReadItem& start : items) {
      if (!(start.flags & 1)) continue;
      std::vector<zcore::PackedGeoCoordinate> line = start.points;
      const ReadItem* part = &start;
      uint32_t qnr = key.first;
      for (int guard = 0; !(part->flags & 2) && guard < 64; ++guard) {
        const ReadItem* next = nullptr;
        for (uint32_t n : neighbours(qnr)) {
          auto it = d.packages.find({n, key.second});
          if (it == d.packages.end()) continue;
          for (const ReadItem& cand : it->second) {
            if (cand.id == start.id && cand.points.front() == line.back() && !(cand.flags & 1)) next = &cand, qnr = n;
          }
          if (next) break;
        }
        if (!next) {
          ADD_FAILURE() << "element " << std::hex << start.id.index_word << "/" << start.id.qnr
                        << " breaks off at a QNode border";
          break;
        }
        line.insert(line.end(), next->points.begin() + 1, next->points.end());
        part = next;
      }
      EXPECT_TRUE(part->flags & 2);
      EXPECT_TRUE(d.elements.emplace(std::make_pair(start.id.qnr, start.id.index_word), line).second)
          << "element id twice";
    }
  }
}

// The box around every point of the network's elements.
inline void network_box(const zgeo_osm::RoadNetwork& net, zcore::PackedGeoCoordinate* low,
                        zcore::PackedGeoCoordinate* high) {
  *low = {~0u, ~0u};
  *high = {0, 0};
  for (const auto& e : net.elements) {
    for (const auto& p : e.points) {
      *low = {std::min(low->x, p.x), std::min(low->y, p.y)};
      *high = {std::max(high->x, p.x), std::max(high->y, p.y)};
    }
  }
}

// Opens the dataset at `path` with the map-data manager (offline, a fresh
// cache) and runs f on it before it shuts down.
inline void with_dataset(const std::string& path, const std::function<void(zcore::GMapDataManager&)>& f) {
  zcore::reset_process_state();
  {
    TempDir cache;
    zcore::GMapDataManager manager;
    auto* file = new zcore::GFile;
    EXPECT_EQ(file->open(TempDir::widen(path).c_str(), zcore::GFile::kOpenReadOnly), 0u);
    EXPECT_EQ(manager.init(file, cache.u16().c_str(), 0), 0u);
    manager.set_online(false);
    f(manager);
    manager.shutdown();
  }
  zcore::reset_process_state();
}

// Opens the dataset at `path` and reads every road package of the level-14
// tiles that cover [low, high].
// `also` runs on the open manager before it shuts down.
inline ReadDataset read_dataset(const std::string& path, zcore::PackedGeoCoordinate low,
                                zcore::PackedGeoCoordinate high,
                                const std::function<void(zcore::GMapDataManager&)>& also = {}) {
  ReadDataset d;
  bool read = false;
  with_dataset(path, [&](zcore::GMapDataManager& manager) {
    zcore::GMapDataHeader* header = manager.get_main_header();
    EXPECT_NE(header, nullptr);
    if (!header) return;
    read = true;
    d.format_version = header->format_version;
    d.text_encoding = header->text_encoding;
    for (uint32_t c = 0; c < 10; ++c) {
      d.level[c] = header->packages.level(53 + c);
      d.shift[c] = header->packages.shift(53 + c);
    }
    const uint32_t level = d.level[0];
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    zcore::qnr_split(zcore::qnr_from_point(low, level), x0, y0);
    zcore::qnr_split(zcore::qnr_from_point(high, level), x1, y1);
    for (uint32_t y = y0; y <= y1; ++y) {
      for (uint32_t x = x0; x <= x1; ++x) {
        const uint32_t qnr = zcore::qnr_make(x, y, level);
        for (uint32_t p = 53; p <= 62; ++p) {
          zcore::GPackageRef ref;
          if (manager.get_package(qnr, p, ref) != 0) continue;
          ref.release();
          d.packages[{qnr, p}] = read_segment_package(manager, qnr, p);
        }
      }
    }
    if (also) also(manager);
  });
  if (read) walk_elements(d);
  return d;
}

// Text of an engine string as UTF-8.
inline std::string utf8(const zcore::GString& s) {
  uint32_t bytes = 0;
  zcore::fromWide(s.c_str(), nullptr, zcore::kEncodingUtf8, &bytes);
  std::string out(bytes, '\0');
  zcore::fromWide(s.c_str(), out.data(), zcore::kEncodingUtf8, &bytes);
  out.resize(bytes ? bytes - 1 : 0);
  return out;
}

// Every element's polyline as the engine's geometry walk gives it equals
// the read-back walk's.
inline void expect_engine_walks(zcore::GMapDataManager& manager, const ReadDataset& d) {
  zcore::GSegmentGeometryReader walker(&manager);
  for (const auto& [key, line] : d.elements) {
    zcore::GVector<zcore::PackedGeoCoordinate> points;
    ASSERT_EQ(walker.get_points(zcore::ElementId{key.second, key.first}, points, nullptr), 0u);
    std::vector<zcore::PackedGeoCoordinate> got(points.begin(), points.end());
    EXPECT_EQ(got, line) << std::hex << key.second << "/" << key.first;
  }
}

// Metres between two map points.
inline double metres_between(zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b) {
  return zgeo_osm::polyline_metres({a, b});
}

// Metres from a point to a polyline.
inline double metres_to_polyline(zcore::PackedGeoCoordinate p, const std::vector<zcore::PackedGeoCoordinate>& line) {
  double best = 1e30;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double ax = zcore::coordinate_delta(line[i].x, p.x), ay = zcore::coordinate_delta(line[i].y, p.y);
    const double bx = zcore::coordinate_delta(line[i + 1].x, p.x), by = zcore::coordinate_delta(line[i + 1].y, p.y);
    const double dx = bx - ax, dy = by - ay;
    const double len = dx * dx + dy * dy;
    double t = len > 0 ? -(ax * dx + ay * dy) / len : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const zcore::PackedGeoCoordinate q{p.x + static_cast<uint32_t>(static_cast<int64_t>(std::llround(ax + t * dx))),
                                       p.y + static_cast<uint32_t>(static_cast<int64_t>(std::llround(ay + t * dy)))};
    best = std::min(best, metres_between(p, q));
  }
  if (line.size() == 1) best = metres_between(p, line[0]);
  return best;
}

// A point of interest read back: its category, name and position.
struct ReadPoi {
  uint32_t category = 0;
  std::string name;
  zcore::PackedGeoCoordinate point;
  std::string second;  // the second text (the phone number)
  bool operator<(const ReadPoi& o) const {
    return std::tie(category, name, point.x, point.y, second) < std::tie(o.category, o.name, o.point.x, o.point.y, o.second);
  }
  bool operator==(const ReadPoi& o) const { return !(*this < o) && !(o < *this); }
  friend void PrintTo(const ReadPoi& p, std::ostream* os) {
    *os << p.category << " \"" << p.name << "\" " << std::hex << p.point.x << "," << p.point.y << std::dec << " \""
        << p.second << "\"";
  }
};

// The points of one POI package through GPoiReader, category by category,
// with the origin at the tile centre and the package's shift; nothing when
// the QNode has no such package.
inline std::vector<ReadPoi> read_poi_package(zcore::GMapDataManager& manager, uint32_t qnr, uint32_t package) {
  std::vector<ReadPoi> out;
  zcore::GPackageRef ref;
  if (manager.get_package(qnr, package, ref) != zcore::kOk || ref.size() == 0) return out;
  zcore::GBitReader reader(ref.data(), ref.size());
  zcore::GPoiReader poi;
  zcore::PackedGeoCoordinate centre;
  zcore::qnr_center(qnr, centre);
  poi.origin_x = centre.x;
  poi.origin_y = centre.y;
  poi.shift = manager.get_main_header()->packages.shift(package);
  EXPECT_EQ(poi.open(reader, true, manager.get_main_header()->text_encoding), zcore::kOk);
  for (uint32_t c = 0; c < zcore::GPoiReader::kCategoryCount; ++c) {
    if (!poi.has_category(c)) continue;
    const uint32_t n = poi.seek_category(c, reader);
    for (uint32_t i = 0; i < n; ++i) {
      zcore::PoiRecord record;
      EXPECT_EQ(poi.read_next(reader, record), zcore::kOk);
      out.push_back({c, utf8(record.name), {record.x, record.y}, utf8(record.phone)});
    }
  }
  return out;
}

// The QNodes of a level whose tiles hold any of the points (and their
// neighbours, which cut polylines reach).
inline std::set<uint32_t> nodes_of(uint32_t level, const std::vector<zcore::PackedGeoCoordinate>& points) {
  std::set<uint32_t> out;
  for (const zcore::PackedGeoCoordinate& p : points) {
    zcore::QnrTile t;
    t.set_coordinate(p, level);
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        out.insert(zcore::qnr_make(t.x + static_cast<uint32_t>(dx), t.y + static_cast<uint32_t>(dy), level));
      }
    }
  }
  return out;
}

struct CoarseItem {
  zcore::ElementId id;
  std::u16string name;
  std::vector<zcore::PackedGeoCoordinate> points;
  uint32_t qnr = 0;  // the QNode that holds it
};

// Every item of a polyline package (items with or without ids, highway
// names) in the nodes of its level around the points.
inline std::vector<CoarseItem> read_coarse(zcore::GMapDataManager& m, uint32_t package,
                                           const std::vector<zcore::PackedGeoCoordinate>& around) {
  std::vector<CoarseItem> out;
  const uint32_t level = m.package_level(package, false);
  for (uint32_t qnr : nodes_of(level, around)) {
    if (m.find_qnode(qnr) != 0) continue;
    zcore::GCachedDecoder* cached = m.acquire_decoder(qnr, package);
    auto* d = dynamic_cast<zcore::GSegmentNoIdDecoder*>(cached);
    for (uint32_t i = 0; d && i < d->item_count(); ++i) {
      CoarseItem item;
      item.qnr = qnr;
      if (const zcore::ElementId* id = d->element_id(i)) item.id = *id;
      if (auto* h = dynamic_cast<zcore::GHighwaySegmentDecoder*>(d)) {
        if (const char16_t* name = h->name(i)) item.name = name;
      }
      uint32_t n = 0;
      const zcore::PackedGeoCoordinate* p = d->points(i, &n);
      item.points.assign(p, p + n);
      out.push_back(std::move(item));
    }
    if (cached) cached->remove_reference();
  }
  return out;
}

// The distance in map units from p to the nearest of the polylines.
inline double units_to_polylines(zcore::PackedGeoCoordinate p, const std::vector<CoarseItem>& items) {
  double best = 1e18;
  for (const CoarseItem& item : items) {
    for (size_t i = 0; i + 1 < item.points.size(); ++i) {
      const double ax = item.points[i].x, ay = item.points[i].y;
      const double dx = static_cast<double>(item.points[i + 1].x) - ax, dy = static_cast<double>(item.points[i + 1].y) - ay;
      const double len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((static_cast<double>(p.x) - ax) * dx + (static_cast<double>(p.y) - ay) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(static_cast<double>(p.x) - ax - t * dx, static_cast<double>(p.y) - ay - t * dy));
    }
  }
  return best;
}

}  // namespace zgeo_test

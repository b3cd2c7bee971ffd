/*
 * Turns road elements into street-information bodies for the coarse levels and into motorway exit
 * records, all keyed by QNode and package id. build_road_label_packages runs
 * add_coarse_street_info once per configured level and then add_exits; both add to one
 * RoadLabelPackages, with a table entry and an item count only where records exist. An element is
 * known by its index in the network, which must also be its index in the tiled ids, and its tags
 * come from its way in the extract. add_road_label_packages then merges the result into the coarse
 * views.
 */
#include "osm2cdt/RoadLabelPackages.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "fixtures/ExitPackageWriter.h"
#include "fixtures/StreetInfoWriter.h"
#include "osm2cdt/RouteTexts.h"

namespace zgeo_osm {
namespace {

bool id_less(const zcore::ElementId& a, const zcore::ElementId& b) {
  return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
}

void add_coarse_street_info(const CoarseStreetInfoLevel& level, const RoadNetwork& net, const TiledRoads& roads,
                            const OsmExtract& extract, uint32_t shift, RoadLabelPackages& out) {
  // The elements of each QNode of the level that their polylines reach.
  std::map<uint32_t, std::set<uint32_t>> per_qnode;
  for (uint32_t e = 0; e < net.elements.size(); ++e) {
    const RoadTags& tags = extract.ways[net.elements[e].way_index].road;
    if (tags.road_class < level.first_class || tags.road_class > level.last_class) continue;
    if (net.elements[e].points.size() < 2) continue;
    // An element goes under every QNode where a part of it has two points or more, so one that
    // crosses a border is recorded in both packages under the same id. The set keeps it single
    // where it re-enters a QNode.
    for (const QNodePart& part : cut_into_qnodes(net.elements[e].points, level.level, shift)) {
      if (part.points.size() >= 2) per_qnode[part.qnr].insert(e);
    }
  }
  uint32_t items = 0;
  for (const auto& [qnr, set] : per_qnode) {
    std::vector<uint32_t> elements(set.begin(), set.end());
    // The set runs in network order, but the records go out by element id.
    std::sort(elements.begin(), elements.end(),
              [&](uint32_t a, uint32_t b) { return id_less(roads.ids[a], roads.ids[b]); });
    zgeo_fixtures::StreetInfoSpec spec;
    spec.mode = level.names ? 13 : 4;
    spec.qnr = qnr;
    RouteTextBlock texts(spec.texts);
    for (uint32_t e : elements) {
      const RoadTags& tags = extract.ways[net.elements[e].way_index].road;
      zgeo_fixtures::StreetSegmentSpec seg;
      seg.id = roads.ids[e];
      // Only accepted items reach seg.texts, so a segment skipped below leaves nothing in the
      // shared text block.
      texts.add(tags.ref, seg.texts, out.dropped);
      // Without names only segments with route names are worth a record.
      if (!level.names && seg.texts.empty()) continue;
      // Names, street sizes and segments grow together: each street has exactly one segment.
      if (level.names) spec.names.push_back(tags.name);
      spec.street_sizes.push_back(1);
      spec.segments.push_back(std::move(seg));
    }
    if (spec.segments.empty()) continue;
    out.bodies[{qnr, level.package}] = zgeo_fixtures::street_info_package(spec);
    items += static_cast<uint32_t>(spec.segments.size());
  }
  if (items == 0) return;
  out.table.push_back({level.package, level.level, 0, 255});
  out.items[level.package] = items;
}

// Whether travel on the element can start (leave) or end (arrive) at node:
// a two-way element does both at either end.
bool leaves_at(const RoadElementSpec& e, const RoadTags& tags, int64_t node) {
  if (tags.oneway == 0) return e.first_node == node || e.last_node == node;
  // A negative oneway runs against the node order: an element from node 10 to node 20 leaves at 20
  // and arrives at 10.
  return tags.oneway < 0 ? e.last_node == node : e.first_node == node;
}
bool arrives_at(const RoadElementSpec& e, const RoadTags& tags, int64_t node) {
  if (tags.oneway == 0) return e.first_node == node || e.last_node == node;
  return tags.oneway < 0 ? e.first_node == node : e.last_node == node;
}

void add_exits(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract, RoadLabelPackages& out) {
  // Elements by their end nodes.
  std::unordered_map<int64_t, std::vector<uint32_t>> at_node;
  for (uint32_t e = 0; e < net.elements.size(); ++e) {
    at_node[net.elements[e].first_node].push_back(e);
    if (net.elements[e].last_node != net.elements[e].first_node) at_node[net.elements[e].last_node].push_back(e);
  }
  std::map<uint32_t, std::vector<zgeo_fixtures::ExitRecordSpec>> per_qnode;
  uint32_t items = 0;
  for (const OsmJunction& j : extract.junctions) {
    auto it = at_node.find(j.id);
    if (it == at_node.end()) continue;
    // Signed 64-bit, so that -1 can mean none beside every element index; the first match in
    // network order wins.
    int64_t motorway = -1, link = -1;
    for (uint32_t e : it->second) {
      const RoadTags& tags = extract.ways[net.elements[e].way_index].road;
      if (tags.road_class != 0) continue;
      // Where a one-way motorway is split at the junction, this takes the piece that ends there,
      // not the one that begins there.
      if (!tags.link && motorway < 0 && arrives_at(net.elements[e], tags, j.id)) motorway = e;
      if (tags.link && link < 0 && leaves_at(net.elements[e], tags, j.id)) link = e;
    }
    if (motorway < 0 || link < 0) {
      ++out.dropped["motorway junction where no link leaves the motorway (no exit record)"];
      continue;
    }
    const RoadTags& link_tags = extract.ways[net.elements[link].way_index].road;
    zgeo_fixtures::ExitRecordSpec r;
    r.kind = 0;
    r.ids = {roads.ids[motorway], roads.ids[link]};
    r.first_text = j.ref;
    r.second_text = j.name;
    // Items pair up by their place in the two lists; the longer list sets
    // the count, so a number signposted without a place name is kept.
    const std::vector<std::string> refs = split_ref(link_tags.destination_ref, true);
    const std::vector<std::string> destinations = split_ref(link_tags.destination, true);
    // Destinations A;;C with refs 1;2 give the pairs (A, 1), (empty, 2) and (C, empty); if empty
    // items were left out, C would move up to 2.
    for (size_t k = 0; k < std::max(destinations.size(), refs.size()); ++k) {
      const std::string destination = k < destinations.size() ? destinations[k] : std::string();
      const std::string ref = k < refs.size() ? refs[k] : std::string();
      // An untagged link splits into one empty item in each list, so its record is written without
      // entries.
      if (destination.empty() && ref.empty()) continue;
      r.entries.push_back({destination, 2});
      r.entries.push_back({ref, 3});
    }
    // The motorway element, first in ids, decides the QNode.
    per_qnode[r.ids[0].qnr].push_back(std::move(r));
  }
  for (auto& [qnr, records] : per_qnode) {
    out.bodies[{qnr, kExitPackage}] = zgeo_fixtures::exit_package5(records);
    items += static_cast<uint32_t>(records.size());
  }
  if (items == 0) return;
  out.table.push_back({kExitPackage, kExitLevel, 0, 255});
  out.items[kExitPackage] = items;
}

}  // namespace

RoadLabelPackages build_road_label_packages(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract,
                                            uint32_t shift) {
  RoadLabelPackages out;
  for (const CoarseStreetInfoLevel& level : kCoarseStreetInfo) add_coarse_street_info(level, net, roads, extract, shift, out);
  add_exits(net, roads, extract, out);
  return out;
}

void add_road_label_packages(RoadLabelPackages&& packages, CoarseViews& coarse,
                             std::map<std::string, uint32_t>& dropped) {
  for (auto& [key, body] : packages.bodies) coarse.bodies[key] = std::move(body);
  // Table entries are appended without a check for duplicates, so a second merge would list the
  // packages twice, while bodies and item counts would merely be replaced.
  coarse.table.insert(coarse.table.end(), packages.table.begin(), packages.table.end());
  for (const auto& [package, n] : packages.items) coarse.items[package] = n;
  for (const auto& [reason, n] : packages.dropped) dropped[reason] += n;
}

}  // namespace zgeo_osm

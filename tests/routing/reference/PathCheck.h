#pragma once
// An independent check of a route's element path against the map data: each
// element may be travelled in its direction, each is linked to the next at
// the junction its direction leads to, and where the arriving element has
// through paths there the route follows one of them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/GSegmentAttr.h"

namespace zgeo_test {

class PathCheck {
 public:
  explicit PathCheck(zcore::GMapDataManager* manager) : m_manager(manager) {}

  // "" when the path holds, else what is wrong with it.
  std::string check(const std::vector<zcore::ElementId>& path) {
    for (size_t i = 0; i < path.size(); ++i) {
      const zcore::ElementId e = path[i];
      zcore::GSegmentAttr attr;
      zcore::GSegIdMap* own = map(e.qnr);
      if (!own || own->attributes().find(e.segment(), attr) != zcore::kOk) return at(i, "attributes not readable");
      // the first and the last element are driven only in part
      const bool inner = i > 0 && i + 1 < path.size();
      if (inner && !(attr.direction & (e.direction() ? 1 : 2))) return at(i, "travelled against its direction");
      if (i + 1 == path.size()) break;
      zcore::GSegIdMap* junction = map(e.direction() ? attr.end_qnr : e.qnr);
      zcore::GSegmentAttr links;
      if (!junction || junction->get_links(e.segment(), e.direction(), links, true) != zcore::kOk)
        return at(i, "junction not readable");
      const zcore::ElementId next = path[i + 1];
      bool linked = false;
      for (uint32_t k = 0; k < links.link_count; ++k)
        linked = linked || (zcore::same_segment(links.links[k].segment, next) &&
                            links.links[k].end == (next.direction() ? 0 : 1));
      if (!linked) return at(i, "not linked to the next element");
      bool has_paths = false, follows = false;
      for (uint32_t p = 0; p < links.path_count; ++p) {
        const zcore::ThroughPath& tp = links.paths[p];
        if (tp.count < 2 || !zcore::same_segment(tp.entries[0].segment, e) ||
            zcore::same_segment(tp.entries[tp.count - 1].segment, e))
          continue;
        has_paths = true;
        bool match = i + tp.count <= path.size();
        for (uint32_t k = 1; match && k < tp.count; ++k)
          match = zcore::same_segment(tp.entries[k].segment, path[i + k]);
        follows = follows || match;
      }
      if (has_paths && !follows) return at(i, "leaves the junction off its through paths");
    }
    return "";
  }

 private:
  static std::string at(size_t i, const char* what) { return "element " + std::to_string(i) + ": " + what; }
  zcore::GSegIdMap* map(uint32_t qnr) {
    auto it = m_maps.find(qnr);
    if (it != m_maps.end()) return it->second.get();
    auto m = std::make_unique<zcore::GSegIdMap>(m_manager);
    zcore::GSegIdMap* raw = m->load(qnr, 69) == zcore::kOk ? m.get() : nullptr;
    m_maps[qnr] = raw ? std::move(m) : nullptr;
    return raw;
  }
  zcore::GMapDataManager* m_manager;
  std::map<uint32_t, std::unique_ptr<zcore::GSegIdMap>> m_maps;
};

}  // namespace zgeo_test

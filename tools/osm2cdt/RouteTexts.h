#pragma once
// The route texts of street-information packages: OSM's ';' lists (ref,
// destination, destination:ref) as items, and a package's text block,
// which holds at most 255 texts in 4,096 bytes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zgeo_osm {

// The items of a ';' list with the spaces around them trimmed; empty items
// are left out unless keep_empty is set.
std::vector<std::string> split_ref(const std::string& ref, bool keep_empty = false);

// One package's text block under construction.
class RouteTextBlock {
 public:
  explicit RouteTextBlock(std::vector<std::string>& texts) : m_texts(texts) {}
  // Appends the indexes of the ref's items (at most ten per segment) to
  // out; an item the block cannot take is counted in dropped.
  void add(const std::string& ref, std::vector<uint32_t>& out, std::map<std::string, uint32_t>& dropped);

 private:
  std::vector<std::string>& m_texts;
  std::map<std::string, uint32_t> m_seen;
  uint32_t m_bytes = 0;
};

}  // namespace zgeo_osm

/*
 * Splits ';' lists and stores each distinct route text once per package, handing segments indexes
 * into that block.
 */
#include "osm2cdt/RouteTexts.h"

namespace zgeo_osm {
namespace {

constexpr size_t kMaxTexts = 255;
constexpr uint32_t kMaxTextBytes = 4096;
constexpr size_t kMaxTextsPerSegment = 10;

}  // namespace

std::vector<std::string> split_ref(const std::string& ref, bool keep_empty) {
  std::vector<std::string> out;
  size_t start = 0;
  // The bound includes the end, so "A;" yields a last empty item and an empty ref yields one.
  while (start <= ref.size()) {
    size_t end = ref.find(';', start);
    if (end == std::string::npos) end = ref.size();
    std::string item = ref.substr(start, end - start);
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (keep_empty || !item.empty()) out.push_back(item);
    start = end + 1;
  }
  return out;
}

void RouteTextBlock::add(const std::string& ref, std::vector<uint32_t>& out, std::map<std::string, uint32_t>& dropped) {
  for (const std::string& item : split_ref(ref)) {
    // Items past the tenth are left out without being counted in dropped.
    if (out.size() == kMaxTextsPerSegment) break;
    auto it = m_seen.find(item);
    if (it == m_seen.end()) {
      // Each text costs its bytes plus one. A text already in the block is still reused when the
      // block is full.
      if (m_texts.size() == kMaxTexts || item.size() > 255 || m_bytes + 1 + item.size() > kMaxTextBytes) {
        ++dropped["route name beyond a street package's text block"];
        continue;
      }
      m_bytes += 1 + static_cast<uint32_t>(item.size());
      it = m_seen.emplace(item, static_cast<uint32_t>(m_texts.size())).first;
      m_texts.push_back(item);
    }
    out.push_back(it->second);
  }
}

}  // namespace zgeo_osm

#include "render/layers/poi/PoiIcons.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/resources/ResourceFile.h"

namespace zcore {

// The block starts with one ResourcePart per part, and the first part's
// bytes follow the directory, so the first entry's address gives the count.
PoiIcon poi_icon(uint32_t category) {
  const MemBlock& block = ResourceFile::instance().parts_block();
  const uint8_t* base = block.data();
  const uint64_t size = block.size();
  if (!base || size < sizeof(ResourcePart)) return {};
  // Offsets of a part's bytes from the block start, checked against it.
  const auto offset = [&](const ResourcePart& p) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p.data) - reinterpret_cast<uintptr_t>(base));
  };
  ResourcePart first;
  std::memcpy(&first, base, sizeof first);
  const uint64_t parts = std::min<uint64_t>(offset(first), size) / sizeof(ResourcePart);
  if (category >= parts) return {};
  ResourcePart part;
  std::memcpy(&part, base + sizeof(ResourcePart) * category, sizeof part);
  if (part.size == 0 || offset(part) > size || size - offset(part) < part.size) return {};
  return {part.data, part.size};
}

}  // namespace zcore

#pragma once
// Test support: the loopback server as image-tile host and map server of a
// converted container. Tile hosts ("t..." hosts) serve the files of a tile
// folder at "/jpg/" plus their tile path (404 for a tile the folder lacks);
// the map server answers every node request with an empty node of its qnr
// (the container writer's tile form) holding empty nodes down to the
// folder's tiles (level-15 nodes for sub-tiles of levels 16 to 23), so the
// lookups below the dataset resolve once and the image layers find their
// nodes; the header request (qnr 0) gets the dataset's own header. Any host
// asked under "/data/bitmaps/nasa/dem/" is the elevation host: it serves
// the folder's ".zip" elevation archives by their tile paths.
// Callers link the fixture library.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <iterator>
#include <set>
#include <vector>
#include <string>

#include "common/coding/Decode.h"
#include "common/geometry/Qnr.h"
#include "fixtures/ContainerWriter.h"
#include "support/LoopbackHttpServer.h"

namespace zgeo_test {

inline std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The qnr (field 22) of a map-server request target, 0 without one.
inline uint32_t requested_qnr(const std::string& target) {
  const size_t q = target.find('?');
  if (q == std::string::npos) return 0;
  const std::string hex = target.substr(q + 1);
  const zcore::Decode message(hex.data(), static_cast<uint32_t>(hex.size()), zcore::Decode::kHex);
  for (uint32_t i = 0; i < message.get_field_count(); ++i) {
    const zcore::Decode::Field& f = message[i];
    if (f.tag != 22) continue;
    uint32_t v = 0;
    for (uint32_t b = 0; b < 4 && b < f.length; ++b) v |= static_cast<uint32_t>(f.value[b]) << (8 * b);
    return v;
  }
  return 0;
}

// The nodes of a tile folder's tiles ("LL/XXX/XXX/YYY/YYY.jpg").
inline std::set<uint32_t> tile_folder_nodes(const std::string& folder) {
  std::set<uint32_t> nodes;
  std::error_code ignored;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    if (!e.is_regular_file()) continue;
    std::vector<uint32_t> v;
    for (const auto& part : std::filesystem::relative(e.path(), folder))
      v.push_back(static_cast<uint32_t>(std::strtoul(part.string().c_str(), nullptr, v.empty() ? 10 : 16)));
    if (v.size() != 5 || v[0] == 0 || v[0] > 23) continue;
    const uint32_t level = v[0], depth = level > 15 ? level - 15 : 0;
    nodes.insert(zcore::qnr_make((v[1] << 12 | v[2]) >> depth, (v[3] << 12 | v[4]) >> depth, level - depth));
  }
  return nodes;
}

inline void serve_tile_folder(LoopbackHttpServer& server, const std::string& folder, const std::string& dataset) {
  const std::set<uint32_t> nodes = tile_folder_nodes(folder);
  // The dataset's header: its 24-bit length and the body that follows.
  std::string header = read_whole_file(dataset);
  if (header.size() >= 3) {
    const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(header[i])); };
    header.resize(std::min<size_t>(header.size(), 3 + (b(0) | b(1) << 8 | b(2) << 16)));
  }
  server.set_responder([folder, header, nodes](const HttpRequestRecord& request, HttpReply& reply) {
    // A file of the folder by the path after the prefix; 404 when absent.
    const auto serve_file = [&](size_t prefix, const char* type) {
      const std::string relative = request.target.substr(prefix);
      const std::filesystem::path path = std::filesystem::path(folder) / relative;
      if (relative.find("..") != std::string::npos || !std::filesystem::is_regular_file(path)) {
        reply.status = 404;
        return true;
      }
      reply.content_type = type;
      reply.body = read_whole_file(path.string());
      return true;
    };
    if (request.host.rfind("t", 0) == 0 && request.target.rfind("/jpg/", 0) == 0) return serve_file(5, "image/jpeg");
    // The elevation host: the folder's ".zip" archives under the same paths.
    static const std::string kDem = "/data/bitmaps/nasa/dem/";
    if (request.target.rfind(kDem, 0) == 0) return serve_file(kDem.size(), "application/zip");
    if (request.host.rfind("map.", 0) != 0 || request.target.rfind("/qb?", 0) != 0) return false;
    const uint32_t qnr = requested_qnr(request.target);
    if (qnr == 0) {
      reply.body = header;
      return true;
    }
    zgeo_fixtures::QNodeTree tree(qnr);
    const uint32_t level = zcore::qnr_level(qnr);
    for (uint32_t node : nodes) {
      if (zcore::qnr_level(node) > level && zcore::qnr_to_level(node, level) == qnr) tree.node(node);
    }
    const zgeo_fixtures::Bytes tile = zgeo_fixtures::ContainerWriter::tile(tree);
    reply.body.assign(tile.begin(), tile.end());
    return true;
  });
}

// A "config.cfg" with a known data version, so that no version request
// comes first.
inline void write_known_version(const std::string& cache_root) {
  std::filesystem::create_directories(cache_root);
  std::ofstream out(std::filesystem::path(cache_root) / "config.cfg", std::ios::binary);
  for (uint32_t v : {3u, 1u, 9u, 0u, 0u, 0xFFFFFFFFu, 0u, 0u})
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i)));
}

}  // namespace zgeo_test

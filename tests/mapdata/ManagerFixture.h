#pragma once
// Test support for the map-data manager: datasets and tile files written
// by the fixture writers into a temporary folder, a map-server stand-in
// that records what the manager asks of it, and a manager set up over them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/files/GFile.h"
#include "common/core/ProcessState.h"
#include "common/geometry/Qnr.h"
#include "fixtures/ContainerWriter.h"
#include "fixtures/HeaderWriter.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/online/GOnlineFetcher.h"
#include "mapdata/store/GPackageRef.h"
#include "support/TempDir.h"

namespace zgeo_test {

using zgeo_fixtures::Bytes;
using zgeo_fixtures::ContainerWriter;
using zgeo_fixtures::HeaderWriter;
using zgeo_fixtures::PackageTableEntry;
using zgeo_fixtures::QNodeTree;

// Records the manager's calls into the map server.
class RecordingFetcher : public zcore::GOnlineFetcher {
 public:
  zcore::Status fetch_qnode(uint32_t qnr) override {
    fetched.push_back(qnr);
    return answer;
  }
  void process() override {
    ++processed;
    if (on_process) on_process();
  }

  std::vector<uint32_t> fetched;
  int processed = 0;
  zcore::Status answer = zcore::kNotYetAvailable;
  std::function<void()> on_process;
};

// A body of n bytes that differs per (tag, index).
inline Bytes pattern_bytes(uint32_t n, uint32_t tag) {
  Bytes b(n);
  for (uint32_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(tag * 31 + i * 7 + (i >> 8));
  return b;
}

// Header body with a format version and package table; package 21's level
// is the level limit of package searches.
inline Bytes header_body(const std::vector<PackageTableEntry>& packages, uint32_t format_version = 50000) {
  HeaderWriter header;
  header.format_version(format_version);
  if (!packages.empty()) header.package_table(packages);
  return header.body();
}

class ManagerFiles {
 public:
  // The cache root inside the temporary folder.
  std::string root() const { return dir.path("cache"); }
  std::u16string root16() const { return TempDir::widen(root()); }

  // Writes a dataset and opens it read-only; the caller hands it over.
  zcore::GFile* dataset(const std::string& name, const Bytes& header, const QNodeTree& tree) {
    return file(name, ContainerWriter::dataset(header, tree));
  }
  zcore::GFile* file(const std::string& name, const Bytes& bytes) {
    dir.write(name, bytes);
    auto* f = new zcore::GFile;
    EXPECT_EQ(f->open(dir.u16(name).c_str(), zcore::GFile::kOpenReadOnly), 0u);
    return f;
  }

  // The path of a node's tile file under the cache root.
  std::string tile_path(uint32_t qnr) const {
    char name[64];
    std::snprintf(name, sizeof name, "%x/%x/%x.cdt", qnr & 15, (qnr >> 4) & 15, qnr);
    return root() + "/" + name;
  }
  // Writes the tile file of the tree's root node into the cache.
  void tile(const QNodeTree& tree) { write_path(tile_path(tree.root_qnr()), ContainerWriter::tile(tree)); }
  void write_path(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void write_root_file(const std::string& name, const Bytes& bytes) { write_path(root() + "/" + name, bytes); }

  TempDir dir;
};

// The bytes of one package through get_package; empty when not found.
inline Bytes package_bytes(zcore::GMapDataManager& manager, uint32_t qnr, uint32_t id,
                           zcore::Status* status = nullptr) {
  zcore::GPackageRef ref;
  uint32_t size = 0;
  const zcore::Status s = manager.get_package(qnr, id, ref, &size);
  if (status) *status = s;
  if (s != 0) return {};
  EXPECT_EQ(size, ref.size());
  return Bytes(ref.data(), ref.data() + ref.size());
}

// Every test starts and ends with a clean process (data version, cache
// total, map text encoding, decoder misses).
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { zcore::reset_process_state(); }
  void TearDown() override { zcore::reset_process_state(); }

  // Polls the manager as the host does, a millisecond apart, until done()
  // holds (true) or the limit passes (false).
  template <class Done>
  static bool poll_until(zcore::GMapDataManager& manager, Done&& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      manager.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Initialises the manager over a dataset written from the tree.
  zcore::Status init(zcore::GMapDataManager& manager, const Bytes& header, const QNodeTree& tree,
                     uint64_t limit = 0) {
    return manager.init(files.dataset("map.cdt", header, tree), files.root16().c_str(), limit);
  }

  ManagerFiles files;
};

}  // namespace zgeo_test

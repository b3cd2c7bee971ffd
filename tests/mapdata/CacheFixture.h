#pragma once
// Test support for the disk cache: a cache rooted in a fresh temporary
// directory with its 16 x 16 folders, the open-file table it uses, and
// helpers that put, read and probe files by their path under the root.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "mapdata/cache/GDiskCache.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/cache/GOpenFileTable.h"
#include "support/TempDir.h"
#include "support/WideText.h"

namespace zgeo_test {

class CacheFixture {
 public:
  explicit CacheFixture(uint64_t limit = 0) {
    files.set_memory_counter(&cache.memory_counter());
    cache.init(dir.u16("cache").c_str(), limit, &files);
    EXPECT_EQ(cache.create_directories(), 0u);
  }

  // A path below the cache root ("1/2/21.cdt"), in the OS form.
  std::string path(const std::string& relative) const { return dir.path("cache/" + relative); }
  bool exists(const std::string& relative) const { return std::filesystem::exists(path(relative)); }
  void put(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    dir.write("cache/" + relative, bytes);
  }
  std::vector<uint8_t> get(const std::string& relative) const { return dir.read("cache/" + relative); }

  // The relative path of a node file: "<id & 15>/<(id >> 4) & 15>/<id>.cdt".
  static std::string node_path(uint32_t id) {
    char text[40];
    std::snprintf(text, sizeof text, "%x/%x/%x.cdt", id & 15, (id >> 4) & 15, id);
    return text;
  }

  // Writes a memory file of the given bytes and deletes it, so that it
  // stores itself (a counted node file unless told otherwise).
  void store(uint32_t id, const std::vector<uint8_t>& bytes, bool counted = true,
             const char16_t* extension = u".cdt") {
    auto* file = new zcore::GMemQNodeFile(id, &cache, counted);
    file->add_reference();
    file->set_extension(extension);
    EXPECT_EQ(file->write(bytes.data(), static_cast<uint32_t>(bytes.size())), 0u);
    file->remove_reference();
  }

  TempDir dir;
  zcore::GOpenFileTable files;  // outlives the cache, whose records hold open files
  zcore::GDiskCache cache;
};

// Refuses the heap allocations of one size while in scope (a memory file's
// first buffer is the only allocation of 16,384 bytes).
class RefuseAllocationsOf {
 public:
  explicit RefuseAllocationsOf(size_t size)
      : m_old(zcore::set_alloc_failure_hook([size](size_t n) { return n == size; })) {}
  ~RefuseAllocationsOf() { zcore::set_alloc_failure_hook(std::move(m_old)); }
  RefuseAllocationsOf(const RefuseAllocationsOf&) = delete;
  RefuseAllocationsOf& operator=(const RefuseAllocationsOf&) = delete;

 private:
  zcore::AllocFailureHook m_old;
};

inline std::vector<uint8_t> bytes_of(size_t n, uint8_t first = 1) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

}  // namespace zgeo_test

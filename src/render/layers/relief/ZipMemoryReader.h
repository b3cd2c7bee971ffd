#pragma once
// A zip archive read from memory through minizip's file-function interface
// (the system's minizip has no memory I/O of its own).
#include <cstdint>
#include <string>
#include <vector>

namespace zcore {

class ZipMemoryReader {
 public:
  // The bytes must outlive the reader.
  ZipMemoryReader(const uint8_t* data, uint32_t size);
  ~ZipMemoryReader();
  ZipMemoryReader(const ZipMemoryReader&) = delete;
  ZipMemoryReader& operator=(const ZipMemoryReader&) = delete;

  bool is_open() const { return m_zip != nullptr; }
  // The global comment, at most 256 bytes.
  std::string comment() const;
  // The first file's bytes when its declared and its actual length both
  // equal expected and its checksum holds; else false.
  bool read_first_file(uint64_t expected, std::vector<uint8_t>& out);

  // The read position over the bytes, the "file" minizip reads.
  struct Cursor {
    const uint8_t* data;
    uint64_t size;
    uint64_t pos;
  };

 private:
  Cursor m_cursor;
  void* m_zip = nullptr;
};

}  // namespace zcore

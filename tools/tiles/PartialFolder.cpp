/*
 * Collects files under a temporary ".partial" name and renames the folder when the caller calls
 * finish. Files go in through write between construction and finish. If finish is not reached, the
 * destructor deletes them.
 */
#include "tiles/PartialFolder.h"

#include <fstream>
#include <stdexcept>

namespace zgeo_tiles {

namespace fs = std::filesystem;

PartialFolder::PartialFolder(const std::string& folder) : m_final(folder), m_partial(folder + ".partial") {
  std::error_code ignored;
  // Leftovers of an interrupted run would otherwise end up in the new folder.
  fs::remove_all(m_partial, ignored);
  fs::create_directories(m_partial);
}

PartialFolder::~PartialFolder() {
  // The error_code overload does not report a failed removal by throwing, which matters during
  // unwinding.
  std::error_code ignored;
  if (!m_done) fs::remove_all(m_partial, ignored);
}

void PartialFolder::write(const std::string& relative, const zgeo_fixtures::Bytes& bytes) const {
  const fs::path path = m_partial / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void PartialFolder::finish() {
  // m_done is set after the rename, so if that throws the destructor still cleans up.
  fs::rename(m_partial, m_final);
  m_done = true;
}

}  // namespace zgeo_tiles

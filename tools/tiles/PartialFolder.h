#pragma once
// A tile folder written under its name with ".partial" appended and renamed
// into place when finished, so that a failure leaves no folder of the final
// name and no partial one.
#include <filesystem>
#include <string>

#include "fixtures/FixtureBytes.h"

namespace zgeo_tiles {

class PartialFolder {
 public:
  // Starts an empty partial folder beside `folder` (a stale one is removed).
  explicit PartialFolder(const std::string& folder);
  // Removes the partial folder unless finish() renamed it.
  ~PartialFolder();
  PartialFolder(const PartialFolder&) = delete;
  PartialFolder& operator=(const PartialFolder&) = delete;

  const std::filesystem::path& path() const { return m_partial; }
  // Writes a file at a path relative to the folder, making its folders;
  // throws std::runtime_error when it cannot be written.
  void write(const std::string& relative, const zgeo_fixtures::Bytes& bytes) const;
  // Renames the partial folder to the final name.
  void finish();

 private:
  std::filesystem::path m_final;
  std::filesystem::path m_partial;
  bool m_done = false;
};

}  // namespace zgeo_tiles

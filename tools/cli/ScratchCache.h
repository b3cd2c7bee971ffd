#pragma once
// A disk-cache folder of its own for a command-line tool's map-data manager,
// made under the temporary folder and removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zgeo_cli {

struct ScratchCache {
  explicit ScratchCache(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchCache() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  ScratchCache(const ScratchCache&) = delete;
  ScratchCache& operator=(const ScratchCache&) = delete;
  std::u16string wide() const { return std::u16string(path.begin(), path.end()); }
  std::string path;  // empty when the folder could not be made
};

}  // namespace zgeo_cli

// Runs the tile street search over a small written map whose street index
// (package 31) and street information (package 63) are the input's bytes,
// with and without a house number; whatever the bytes, the search answers
// 0 and every answer carries a street text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScratchFile.h"
#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/tiles/TileAddrSearch.h"
#include "seeds/TileSearchFuzzInput.h"

using namespace zcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const zgeo_fixtures::Bytes container = zgeo_seeds::tile_search_container(data, size);
  if (!zgeo_fuzz::write_scratch_file(container.data(), container.size())) return 0;
  static const std::u16string cache = [] {
    const std::string dir = zgeo_fuzz::scratch_path() + ".cache";
    std::filesystem::create_directories(dir);
    return std::u16string(dir.begin(), dir.end());
  }();
  reset_process_state();
  {
    GMapDataManager manager;
    auto* file = new GFile;
    const std::string& path = zgeo_fuzz::scratch_path();
    if (file->open(std::u16string(path.begin(), path.end()).c_str(), GFile::kOpenReadOnly) != 0) {
      delete file;
      return 0;
    }
    if (manager.init(file, cache.c_str(), 0) == 0) {
      manager.set_online(false);
      TileAddrSearch search;
      for (int32_t number : {0, 5, 100000}) {
        if (search.search_box(manager, manager.dataset_bounds(0), u"Lindenweg", number, 200) != 0) std::abort();
        for (const AddrResult& a : search.answers())
          if (!a.street) std::abort();
      }
    }
    manager.shutdown();
  }
  reset_process_state();
  return 0;
}

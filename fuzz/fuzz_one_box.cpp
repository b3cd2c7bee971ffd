// Runs the one-box search with the input as its text (UTF-16, at most 64
// units) near the centre of a small written map with its city index;
// whatever the text, the search answers 0 with the object's own list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScratchFile.h"
#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/onebox/OneBoxSearch.h"
#include "seeds/OneBoxFuzzInput.h"
#include "seeds/TileSearchFuzzInput.h"

using namespace zcore;

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The map in the scratch file and its cache folder with the city index,
// written once.
const std::string& cache_folder() {
  static const std::string dir = [] {
    const std::vector<uint8_t> own = zgeo_seeds::tile_search_input(
        zgeo_seeds::tile_search_map().companions.bodies.at(zgeo_seeds::tile_search_map().index_key),
        zgeo_seeds::tile_search_map().companions.bodies.at(zgeo_seeds::tile_search_map().numbers_key));
    const zgeo_fixtures::Bytes container = zgeo_seeds::tile_search_container(own.data(), own.size());
    if (!zgeo_fuzz::write_scratch_file(container.data(), container.size())) std::abort();
    const std::string d = zgeo_fuzz::scratch_path() + ".cache";
    std::filesystem::create_directories(d);
    GMapDataManager manager;
    auto* file = new GFile;
    if (file->open(wide(zgeo_fuzz::scratch_path()).c_str(), GFile::kOpenReadOnly) != 0 ||
        manager.init(file, wide(d).c_str(), 0) != 0)
      std::abort();
    zgeo_seeds::write_one_box_city_index(d, manager.dataset_bounds(0));
    manager.shutdown();
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& cache = cache_folder();
  const std::u16string text = zgeo_seeds::one_box_text(data, size);
  reset_process_state();
  {
    GMapDataManager manager;
    auto* file = new GFile;
    if (file->open(wide(zgeo_fuzz::scratch_path()).c_str(), GFile::kOpenReadOnly) != 0) {
      delete file;
      return 0;
    }
    if (manager.init(file, wide(cache).c_str(), 0) == 0) {
      manager.set_online(false);
      const GGeoRect box = manager.dataset_bounds(0);
      OneBoxSearch search(manager);
      AddrResultList* out = nullptr;
      if (search.search_near(text.c_str(), {box.x + box.width / 2, box.y + box.height / 2}, out, 200) != 0 ||
          out != &search.results())
        std::abort();
    }
    manager.shutdown();
  }
  reset_process_state();
  return 0;
}

// Arbitrary bytes as a city index ".dat" and ".ref" file: an offset list,
// a name block and a place record are read at the first offsets of the
// file and at its middle, with the language any and one code, so counts,
// lengths and second-block offsets come from the bytes. Every list holds
// no more values than the file has bytes, and every name is terminated.
#include <cstddef>
#include <cstdint>

#include "ScratchFile.h"
#include "common/files/GFile.h"
#include "search/cityindex/CityIndexFiles.h"
#include "search/cityindex/PackedNumber.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/cityindex/PlaceRecordReader.h"
#include "common/text/WideString.h"
#include "FuzzRequire.h"

using namespace zcore;

namespace {

void touch(const GString& text) {
  volatile uint32_t n = wide_length(text.c_str());
  (void)n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  if (!zgeo_fuzz::write_scratch_file(data, size)) return 0;
  const std::string& path = zgeo_fuzz::scratch_path();
  const std::u16string wide(path.begin(), path.end());
  CityIndexFiles files;
  files.dat = GString(wide.c_str());
  const uint32_t offsets[] = {0, 1, 2, 3, static_cast<uint32_t>(size / 2)};
  for (uint32_t offset : offsets) {
    GFile file;
    require(file.open(wide.c_str(), GFile::kOpenReadOnly) == 0);
    require(file.seek(offset, 0) == 0);
    GVector<uint32_t> list;
    require(read_packed_list(file, list) == 0);
    require(list.size() <= size && list.capacity() <= size);
    for (uint32_t language : {172u, 7u}) {
      require(file.seek(offset, 0) == 0);
      GString name;
      read_name_block(file, language, name);
      if (name.has_value()) touch(name);
      PlaceRecord record;
      require(read_place_record(files, offset, language, record) == 0);
      for (const PlaceName* n : record.names()) touch(n->text);
      for (const PlaceName* n : record.second_names()) touch(n->text);
    }
  }
  return 0;
}

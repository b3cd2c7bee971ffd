// Seeds for fuzz_city_index: the ".dat" and ".ref" files of small indexes
// from the city index writer, and a few cut and hostile forms of them.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/CityIndexWriter.h"
#include "seeds/SeedRegistry.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Four places whose names range from plain ASCII to two-byte UTF-8 letters.
zgeo_fixtures::CityIndexSpec sample_index() {
  zgeo_fixtures::CityIndexSpec spec;
  const char* names[] = {"Bindlach", "Heinersreuth", "\xC3\x88ze", "Sant Juli\xC3\xA0 de L\xC3\xB2ria"};
  for (uint32_t i = 0; i < 4; ++i) {
    zgeo_fixtures::CityPlace p;
    p.names = {{0, names[i]}, {7, "Other"}};
    // Only the second and fourth places have second names, so records with and without them
    // alternate.
    if (i % 2) p.second_names = {{0, "Oberfranken"}};
    p.first_attribute = i, p.second_attribute = 40 * i;
    // Each box reaches 300 units from its point on every side.
    p.x = 0x12345678u + i * 999, p.y = 0x2345678u * i, p.x0 = p.x - 300, p.y0 = p.y - 300, p.x1 = p.x + 300,
    p.y1 = p.y + 300;
    // Every place can be found by its own name and by a number from 95500 to 95503.
    p.key_texts = {names[i], "9550" + std::to_string(i)};
    spec.places.push_back(p);
  }
  return spec;
}

}  // namespace

ZGEO_SEEDS(fuzz_city_index) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zgeo-city-index-seeds";
  std::filesystem::create_directories(dir);
  // The writer produces files, so the seeds go through a temporary directory. Both files must be
  // read into memory before it is removed, and the names read back contain the code passed here.
  zgeo_fixtures::CityIndexWriter::write(dir.string(), "DEU", sample_index());
  const std::vector<uint8_t> dat = file_bytes((dir / "CityDEU.dat").string());
  const std::vector<uint8_t> ref = file_bytes((dir / "CityDEU.ref").string());
  std::filesystem::remove_all(dir);
  zgeo_seeds::Seeds seeds = {dat, ref};
  // The first half of the ".dat" file, so that data ends in the middle of the index.
  seeds.push_back(std::vector<uint8_t>(dat.begin(), dat.begin() + static_cast<long>(dat.size() / 2)));
  seeds.push_back({0x7F, 0x7F, 0x7F, 0x7F, 0x8F, 0x81, 0x7F, 0x7F, 0x7F, 0x7F, 0x8F, 'a', 'b'});
  seeds.push_back({0x81, 0x80, 0x84, 'A', 'b', 0xC3, '(', 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81});
  return seeds;
}

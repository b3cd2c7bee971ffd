#pragma once
// The street-attribute packages of one QNode, written by the fixture
// writers and kept in guarded blocks while a reader uses them.
#include <memory>
#include <optional>
#include <vector>

#include "fixtures/GuardedBytes.h"
#include "fixtures/StreetAttrWriter.h"
#include "mapdata/roads/GStreetAttrReader.h"

namespace zgeo_test {

struct StreetAttrNode {
  zgeo_fixtures::AttrPackageSpec spec;
  std::optional<std::vector<uint32_t>> speed_limits;
  std::optional<std::vector<uint32_t>> average_speeds;

  // Adds a segment with its record (and speeds, when the node has them).
  StreetAttrNode& add(const zcore::ElementId& id, const zgeo_fixtures::AttrRecordSpec& record = {},
                      uint32_t limit = 0, uint32_t average = 0) {
    spec.ids.push_back(id);
    spec.records.push_back(record);
    if (speed_limits) speed_limits->push_back(limit);
    if (average_speeds) average_speeds->push_back(average);
    return *this;
  }

  // Writes the packages; the bytes live as long as the node.
  const zcore::StreetAttrBytes& bytes() {
    m_attributes = std::make_unique<zgeo_fixtures::GuardedBytes>(zgeo_fixtures::write_attr_package(spec));
    m_bytes = {};
    m_bytes.attributes = view(*m_attributes);
    if (speed_limits) {
      m_limits = std::make_unique<zgeo_fixtures::GuardedBytes>(zgeo_fixtures::write_speed_package(*speed_limits));
      m_bytes.speed_limits = view(*m_limits);
    }
    if (average_speeds) {
      m_averages =
          std::make_unique<zgeo_fixtures::GuardedBytes>(zgeo_fixtures::write_speed_package(*average_speeds));
      m_bytes.average_speeds = view(*m_averages);
    }
    return m_bytes;
  }

  zcore::Status load(zcore::GStreetAttrReader& reader) {
    return reader.load(spec.qnr, bytes(), spec.version, spec.format_version);
  }

  static zcore::PackageBytes view(const zgeo_fixtures::GuardedBytes& b) {
    return {b.data(), static_cast<uint32_t>(b.size())};
  }

 private:
  std::unique_ptr<zgeo_fixtures::GuardedBytes> m_attributes, m_limits, m_averages;
  zcore::StreetAttrBytes m_bytes;
};

}  // namespace zgeo_test

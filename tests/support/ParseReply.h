#pragma once
// An online route reply's bytes parsed into a leg, as the map-server client
// hands them over: in a reply file of the route reply's sink id.
#include "fixtures/FixtureBytes.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "routing/route/GRouteLeg.h"

namespace zgeo_test {

inline zcore::Status parse_reply(zcore::GRouteLeg& leg, const zgeo_fixtures::Bytes& bytes) {
  auto* file = new zcore::GMemQNodeFile(static_cast<uint32_t>(-3), nullptr, false);
  file->add_reference();
  file->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  const zcore::Status s = leg.parse_online_reply(file);
  file->close();
  file->remove_reference();
  return s;
}

}  // namespace zgeo_test

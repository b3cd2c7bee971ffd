// Arbitrary bytes as an online route reply, parsed into a leg (with the
// nested junction lists it carries), and alone as a junction list. A reply
// is either taken whole (as many records as elements, sorted by id, one
// previous-route record each) or refused leaving the leg without records.
#include <cstddef>
#include <cstdint>

#include "mapdata/container/GMemQNodeFile.h"
#include "routing/online/RouteReplyRecord.h"
#include "routing/route/GRouteLeg.h"
#include "routing/router/GRouter.h"
#include "FuzzRequire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  zcore::GRouteLeg leg(nullptr);
  leg.set_start(zcore::PackedGeoCoordinate{0x89884E47u, 0x6558F966u}, nullptr, 0, nullptr);
  auto* file = new zcore::GMemQNodeFile(static_cast<uint32_t>(-3), nullptr, false);
  file->add_reference();
  file->write(data, static_cast<uint32_t>(size));
  const zcore::Status s = leg.parse_online_reply(file);
  file->close();
  file->remove_reference();
  if (s == zcore::kOk) {
    require(leg.records().size() == leg.elements().size());
    require(leg.router().previous_route().size() == leg.elements().size());
    for (uint32_t i = 1; i < leg.records().size(); ++i)
      require(zcore::GRoadElement::compare(leg.records()[i - 1], leg.records()[i]) <= 0);
  } else {
    require(leg.records().empty() && leg.elements().empty() && !leg.has_junction_cache());
  }

  zcore::GVector<zcore::GRoadElement>* list = nullptr;
  const zcore::Status j = zcore::parse_junction_elements(data, static_cast<uint32_t>(size), &list);
  require(j == zcore::kOk || list == nullptr);
  delete list;
  return 0;
}

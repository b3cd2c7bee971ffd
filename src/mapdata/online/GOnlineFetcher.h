#pragma once
// The map server's part of the online source: what a lookup does when a
// node is in no dataset and not in the disk cache while downloads are on
// (the synchronous version request while no data version is known, the
// online header while none is installed, then the tile request), and what
// the manager's poll does (complete finished transfers, start queued
// ones). The map-server client implements it; the manager holds none until
// one is given.
#include <cstdint>

#include "common/core/Status.h"

namespace zcore {

class GOnlineFetcher {
 public:
  virtual ~GOnlineFetcher() = default;
  // Asks for a node (level 3 and deeper); the lookup's answer, normally
  // 0x48000002 (not yet available). Called under the lookup mutex.
  virtual Status fetch_qnode(uint32_t qnr) = 0;
  // Completes finished transfers and starts queued ones. Called under the
  // lookup mutex, then the poll mutex.
  virtual void process() = 0;
  // Transfers completed so far (any outcome), a count that only grows and
  // wraps at 32 bits: a change tells a viewer that data may have come.
  virtual uint32_t completed_transfers() const { return 0; }
};

}  // namespace zcore

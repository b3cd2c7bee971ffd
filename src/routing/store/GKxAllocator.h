#pragma once
// The empty base of the routing entry classes (the router's distance
// entries, the quad search's entries): no fields, no virtual operations.

namespace zcore {

struct GKxAllocator {};

}  // namespace zcore

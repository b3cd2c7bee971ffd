#pragma once
// What the positioning engine asks of the guidance runtime that registers
// itself as the engine's route client: the route nodes it found the vehicle
// on. Positioning reaches guidance only through this interface.
namespace zcore {

class GRouteNode;

class GRouteClient {
 public:
  virtual ~GRouteClient() = default;
  // The route node on which the runtime found the vehicle at its last
  // update, or null.
  virtual GRouteNode* get_current_maneuver() = 0;
  // The last node so found, kept while later updates find none, or null.
  virtual GRouteNode* get_last_route_node() = 0;
};

}  // namespace zcore

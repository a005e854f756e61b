/*
 * Holds the factory in a function-local static and returns it by reference, so assigning to it
 * changes what later calls make.
 */
#include "platform/ads/VideoNetworks.h"

#include "platform/ads/StandInNetworks.h"

namespace platform {

VideoNetworkFactory& videoNetworkFactory() {
  static VideoNetworkFactory factory = [] {
    VideoNetworks networks;
    networks.unit = std::make_unique<StandInUnitNetwork>();
    networks.placement = std::make_unique<StandInPlacementNetwork>();
    return networks;
  };
  return factory;
}

}  // namespace platform

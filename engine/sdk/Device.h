#pragma once
// Facts about the device the game runs on.
namespace fl {

// How the device could reach the internet.
enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};
const char* NetworkReachabilityName(NetworkReachability r);

// Static facts about the device.
class Device {
 public:
  // From the machine's network interfaces: one that is up and running, not loopback,
  // with a routable address means the local network (mobile-data interfaces such as
  // wwan*/rmnet* alone mean the carrier network). SdkSettings::noNetwork and
  // SdkSettings::reachability override it. Looked up at most once per frame.
  static NetworkReachability internetReachability();
};

}  // namespace fl

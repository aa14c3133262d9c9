/*
 * Decides how the device could reach the internet and remembers the answer. Settings overrides are
 * tried first; without one, the machine's interfaces are walked, each usable one is sorted by name
 * into mobile data or local network, and local network wins when both are found. The remembered
 * answer is static and is looked up again once the frame count or the unscaled time differs.
 */
#include "engine/sdk/Device.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <string_view>

#include "engine/core/Time.h"
#include "engine/sdk/SdkSettings.h"

namespace fl {

namespace {

// Matches by prefix, so wwan0 and wwan1 both count. A name shorter than a prefix, even an empty
// one, just compares unequal.
bool IsCarrierName(std::string_view name) {
  for (std::string_view prefix : {"wwan", "wwp", "rmnet", "ccmni", "ppp", "usb"})
    if (name.substr(0, prefix.size()) == prefix) return true;
  return false;
}

// Link-local addresses (169.254/16, fe80::/10) reach no further than the cable.
bool Routable(const sockaddr* addr) {
  if (addr->sa_family == AF_INET) {
    const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
    return (a >> 16) != 0xA9FE && a != 0;
  }
  if (addr->sa_family == AF_INET6) {
    const auto* b = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr.s6_addr;
    // A /10 prefix covers only the top two bits of the second byte, so fe80 to febf are refused
    // and fec0 passes.
    return !(b[0] == 0xfe && (b[1] & 0xc0) == 0x80);
  }
  return false;
}

NetworkReachability FromInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool lan = false, carrier = false;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface may be listed without an address, so this test must come before Routable reads
    // the family.
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING)) continue;
    if (!Routable(i->ifa_addr)) continue;
    if (IsCarrierName(i->ifa_name ? i->ifa_name : ""))
      carrier = true;
    else
      lan = true;
  }
  freeifaddrs(list);
  if (lan) return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::NotReachable;
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  return "?";
}

NetworkReachability Device::internetReachability() {
  const SdkSettings& s = SdkSettings::current();
  if (s.noNetwork || s.reachability == "none") return NetworkReachability::NotReachable;
  if (s.reachability == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (s.reachability == "lan") return NetworkReachability::ReachableViaLocalAreaNetwork;
  // A cache of the interfaces' answer, safe to reuse across engines.
  static int64_t cachedFrame = -1;
  static double cachedTime = -1;
  static NetworkReachability cached = NetworkReachability::NotReachable;
  if (cachedFrame != Time::frameCount || cachedTime != Time::unscaledTime) {
    cached = FromInterfaces();
    cachedFrame = Time::frameCount;
    cachedTime = Time::unscaledTime;
  }
  return cached;
}

}  // namespace fl

#pragma once
// Shared workings of the ad stand-ins (mobile ads SDK and mediation wrapper): load
// outcomes from SdkSettings and the records they hand out. Engine-internal.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/sdk/MobileAds.h"

namespace fl::ads {

// Spreads the fill rate evenly and without randomness: with rate r, the n-th load
// (from 0) fills when ceil((n + 1) r) > ceil(n r), so 0.5 fills every other load,
// starting with the first. `counter` is the number of loads decided so far.
bool NextLoadFills(uint64_t& counter, double rate);

// Why a load of `adUnitId` fails now (offline, ads off, empty unit, no fill), or
// nothing when it fills. Uses the mobile ads SDK's fill counter.
std::optional<LoadAdError> DecideLoad(const std::string& adUnitId);

ResponseInfo MakeResponseInfo(const std::string& adUnitId, const AdRequest& request);
// The impression's price from SdkSettings::adRevenue, in micros of USD.
AdValue PaidValue();

}  // namespace fl::ads

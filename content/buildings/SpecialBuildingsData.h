#pragma once
// The tuning of the special buildings (supply truck, nuke site, drone site,
// reward drops, storage, power-up field), read from
// content/buildings/special_buildings.json.
#include <string>

#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
}

namespace fl::content {

struct TruckTuning {
  float secondsPerSegment = 0.3f;       // game time per path segment
  Vector3 cameraOffset{0, 26, -20};     // truck camera, from the truck (world axes)
};

// Where a site stands in base space, what its unlock box asks and from which level.
struct SitePlacement {
  Vector3 position;     // the site's root, base space
  Vector3 boxPosition;  // its unlock box, base space
  int price = 10;       // silver coins
  int fromLevel = 0;    // first level index (from 0) with the site
};

struct NukeTuning {
  SitePlacement site{{-21, 0, 9}, {-17, 0, 9}, 12, 1};
  float waitTime = 300.0f;        // reload seconds
  float initialVelocity = 20.0f;  // launch speed
  float launchHeight = 2.5f;      // launch point above the pad
  float holdSeconds = 1.0f;       // standing time in the launch trigger
  float distanceToDetonate = 1.0f;
  float blastRadius = 6.0f;
  int nukeDamage = 50;
};

struct SpecialBuildingsData {
  TruckTuning truck;
  NukeTuning nuke;
};

// Reads `file`; problems go to `errors` with the file and JSON path. Absent
// sections keep their defaults.
SpecialBuildingsData ReadSpecialBuildings(const std::string& file, AssetErrors* errors);

// Loads content/buildings/special_buildings.json for the builders; false with
// the first problem in `error`.
bool LoadSpecialBuildings(std::string* error);
// The loaded tuning (loaded on first use when LoadSpecialBuildings was not called;
// a broken file is logged and the defaults are used then).
const SpecialBuildingsData& SpecialBuildings();

}  // namespace fl::content

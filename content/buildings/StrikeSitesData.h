#pragma once
// The tuning of the special buildings (supply truck, nuke site, drone site,
// reward drops, storage, power-up field), read from
// content/buildings/strike_sites.json.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
}

namespace fl::content {

struct TruckTuning {
  float secondsPerSegment = 0.3f;    // game time per path segment
  Vector3 cameraOffset{0, 26, -20};  // truck camera, from the truck (world axes)
};

// Where a site stands in base space, what its unlock box asks and from which level.
struct SitePlacement {
  Vector3 position;     // the site's root, base space
  Vector3 boxPosition;  // its unlock box, base space
  int price = 10;       // silver coins
  int fromLevel = 0;    // first level index (from 0) with the site
};

struct NukeTuning {
  SitePlacement site{{-21, 0, 9}, {-16.5f, 0, 9}, 8, 1};
  float waitTime = 300.0f;        // reload seconds
  float initialVelocity = 20.0f;  // launch speed
  float launchHeight = 2.5f;      // launch point above the pad
  float holdSeconds = 1.0f;       // standing time in the launch trigger
  float distanceToDetonate = 1.0f;
  float blastRadius = 6.0f;
  int nukeDamage = 50;
};

struct DroneTuning {
  SitePlacement site{{24, 0, 6}, {19.6f, 0, 6}, 7, 2};
  float waitTime = 300.0f;     // seconds between drones
  float droneFlyTime = 30.0f;  // seconds of flight
  float movementSpeed = 6.0f;  // steering reach and smoothing rate
  float droneHeight = 10.0f;   // flying height
  float takeOffTime = 1.0f;    // seconds of climb
  int bombNumber = 10;
  float fireRate = 0.75f;  // seconds between bombs
  float bombBlastRadius = 2.5f;
  int bombDamage = 5;
  float bombDestroyTime = 4.0f;  // seconds before an unexploded bomb goes
  Vector3 cameraOffset{0, 16, -12};
};

// One entry of a reward box's list: a burst of loose silver coins, or a gold
// reward box that lands as a pile of gold coins.
struct RewardDef {
  bool gold = false;
  int coins = 8;
};

struct RewardDropTuning {
  float timeToSpawnNext = 60.0f;                      // seconds from the start, and after each box, to the next drop
  float boxSpawnHeight = 5.0f;                        // above the tile
  float minX = -30, maxX = 30, minZ = 10, maxZ = 40;  // drop area, offsets from the current tile
  float downFallingSpeed = 1.0f;                      // units per second
  float destroyWaitTime = 60.0f;                      // seconds on the ground
  float holdSeconds = 1.0f;                           // standing time to open
  float goldFallingSpeed = 3.0f;                      // the gold reward box, units per second
  std::vector<RewardDef> rewards{{false, 8}, {true, 5}};
};

struct StorageTuning {
  Vector3 position{-4, 0, -9};  // base space
  float transferRate = 0.5f;    // seconds between coins
  float holdSeconds = 1.0f;
};

struct PowerupFieldTuning {
  float radius = 6.0f;                // the field's trigger sphere
  float boostedShootingSpeed = 0.8f;  // seconds between an ally's shots inside
  float normalShootingSpeed = 1.0f;   // and outside (the ally soldier's own interval)
};

struct SpecialBuildingsData {
  TruckTuning truck;
  NukeTuning nuke;
  DroneTuning drone;
  RewardDropTuning drops;
  StorageTuning storage;
  PowerupFieldTuning powerUpField;
};

// Reads `file`; problems go to `errors` with the file and JSON path. Absent
// sections keep their defaults.
SpecialBuildingsData ReadSpecialBuildings(const std::string& file, AssetErrors* errors);

// Loads content/buildings/strike_sites.json for the builders; false with
// the first problem in `error`.
bool LoadSpecialBuildings(std::string* error);
// The loaded tuning (loaded on first use when LoadSpecialBuildings was not called;
// a broken file is logged and the defaults are used then).
const SpecialBuildingsData& SpecialBuildings();

}  // namespace fl::content

#pragma once
// The base's tuning, read from content/economy: where every lot, pay spot, pad,
// starter-coin arc and march line stands (base_layout.json), what everything
// costs (prices.json) and the armory, gun building and barracks numbers
// (buildings.json). The tile's own layout is there too. Base positions are in base space: +z faces the enemy, the march
// line runs from its origin towards -z.
#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
}

namespace fl::content {

// Local layout of every tile, in tile space (centre at the origin, +z towards the next tile).
struct TileLayout {
  float grassWidth = 0;  // along x, > 0
  float grassDepth = 0;  // along z, > 0
  float rowDepth = 0;    // the tile with its sand margins: the row spacing, >= grassDepth
  Vector3 basePosition, playerSpawn, enemySpawn, flag, nextLevelTrigger;
  Vector3 nextLevelPad;  // size of the next-level trigger box, standing on the ground
  Vector3 flagTrigger;   // size of the flag's trigger box, standing on the ground
  float flagTop = 0;     // height of the enemy cloth on the pole, > flagBottom
  float flagBottom = 0;  // height of the ally cloth before the capture, >= 0
  // The supply truck's road from this tile's base to the next tile's: it swings
  // `swing` units to the tile's side at `swingAt` of the way (fractions of the row
  // step), then `counterSwing` to the other side at `counterAt`.
  float truckSwing = 0, truckSwingAt = 0, truckCounterSwing = 0, truckCounterAt = 0;
};

struct BaseLayout {
  TileLayout tile;
  Vector3 barracks, barracksSpawnPoint, barracksUpgradePad;  // spawn point local to the barracks
  Vector3 tankFactory, tankSpawnPoint, tankWaitingSpot;      // the last two local to the factory
  Vector3 unlockBoxOffset;                                   // from a building to its unlock box
  Vector3 levelUpSpot, fightPad, healPad;
  Vector3 armory, armoryBox, armoryPad;         // the pad local to the armory, front towards +z
  Vector3 gunBuilding, gunBuildingBox, gunPad;  // likewise
  Vector3 starterCoinsCentre;                   // centre of the coin arc
  float starterCoinSpacing = 0;                 // units between two coins along x, > 0
  float starterCoinHeight = 0;                  // above the ground, >= 0
  float starterCoinBend = 0;                    // the arc's z falls by bend * x * x
  Vector3 marchLineOrigin;                      // the first waiting point
  int marchLineColumns = 0;                     // waiting points per row, > 0
  float marchLineSpacing = 0;                   // units between two waiting points, > 0
  int marchLineStart = 0;                       // points open at soldier level 0, > 0
  int marchLinePerLevel = 0;                    // points opened by each soldier level, >= 0
};

// Silver coins unless said otherwise.
struct Prices {
  int starterCoins = 0;                                            // laid on the base at every level start
  int barracks = 0, tankFactory = 0, armory = 0, gunBuilding = 0;  // unlock boxes, > 0
  int barracksFreeOnLevel = 0;  // level index on which the barracks box opens for free
  int tankFactoryFreeOnLevel = -1;  // level index on which the tank factory box opens for free; -1: never
  int barracksUpgrade = 0;      // the faster barracks, > 0
  int levelUpPerLevel = 0;      // gold: the level-up price grows by this per soldier level
  int levelUpOpening = 0;       // gold: a fresh game's price at level 0
  int levelUpAfter = 0;         // gold: added to perLevel x level after each level-up
  int gunPrice = 0;             // coins per bullet purchase at the gun building, > 0
  int gunBullets = 0;           // bullets per purchase, > 0
};

struct BuildingTuning {
  float barracksSpawnInterval = 0, upgradedSpawnInterval = 0;  // seconds between two soldiers, > 0
  int armoryMaxBoxes = 0;                                      // > 0
  float armoryLayerHeight = 0;                                 // units, > 0
  int armoryFreeBoxes = 0;                                     // boxes given when the armory is revealed, >= 0
  float armoryFreeBoxesDelay = 0;                              // seconds, >= 0
  int armorySlotColumns = 0, armorySlotRows = 0;               // > 0
  float armorySlotSpacing = 0;                                 // units, > 0
  int gunRevealBullets = 0;    // bullets handed out each time the gun building shows, >= 0
  float gunSignTurnSpeed = 0;  // degrees per second
};

// Each loads its file, recording every problem in `errors`; false on any.
bool LoadBaseLayout(AssetErrors* errors);
bool LoadPrices(AssetErrors* errors);
bool LoadBuildingTuning(AssetErrors* errors);

// The loaded tuning (each loads the shipped file on first use when no loader ran).
const BaseLayout& Layout();
const Prices& Price();
const BuildingTuning& Buildings();

}  // namespace fl::content

/*
 * Fills three file-wide caches from JSON definition files and serves them as const references. A
 * loader reads into a fresh struct and copies it into its cache only when the whole file passed,
 * so a bad file can't leave half-read values behind. The accessors call their loader on first use
 * if nothing has loaded yet and log what went wrong. Running the loaders first lets the caller
 * collect the problems itself.
 */
#include "content/economy/BaseTuning.h"

#include "content/DefinitionFile.h"
#include "engine/core/Assets.h"

namespace fl::content {

namespace {

// The accessors return references into these caches, so a later successful load changes the values
// that earlier callers still refer to.
Tuning<BaseLayout> gLayout;
Tuning<Prices> gPrices;
Tuning<BuildingTuning> gBuildings;

// Every check below reports and reads on, so one pass over a tile can list several mistakes.
void ReadTile(AssetReader& r, TileLayout& t) {
  t.grassWidth = PositiveFloat(r, "grassWidth");
  t.grassDepth = PositiveFloat(r, "grassDepth");
  t.rowDepth = PositiveFloat(r, "rowDepth");
  // Equal depths pass and leave no sand margin: grassDepth 30 with rowDepth 30 is fine, with
  // rowDepth 28 it fails. A rowDepth that reads as 0 skips the comparison and draws no second
  // message here.
  if (t.rowDepth > 0 && t.grassDepth > t.rowDepth) r.Fail("rowDepth", "must not be less than grassDepth");
  if (t.grassWidth > kMaxCoordinate) r.Fail("grassWidth", "a tile wider than the coordinate bound");
  if (t.rowDepth > kMaxCoordinate) r.Fail("rowDepth", "a row step beyond the coordinate bound");
  t.basePosition = Position(r, "basePosition");
  t.playerSpawn = Position(r, "playerSpawn");
  t.enemySpawn = Position(r, "enemySpawn");
  t.flag = Position(r, "flag");
  t.nextLevelTrigger = Position(r, "nextLevelTrigger");
  t.nextLevelPad = Position(r, "nextLevelPad");
  t.flagTrigger = Position(r, "flagTrigger");
  // Has() keeps an absent key from also being reported as a bad size. The negated form refuses a
  // NaN side too, which a plain "<= 0" test would let through.
  auto checkSize = [&r](const char* key, Vector3 size) {
    if (r.Has(key) && !(size.x > 0 && size.y > 0 && size.z > 0)) r.Fail(key, "every side must be positive");
  };
  checkSize("nextLevelPad", t.nextLevelPad);
  checkSize("flagTrigger", t.flagTrigger);
  t.flagTop = PositiveFloat(r, "flagTop");
  t.flagBottom = NonNegativeFloat(r, "flagBottom");
  // The two heights must differ: flagBottom equal to flagTop is refused, since the cloths need a
  // distance to travel between.
  if (t.flagTop > 0 && t.flagBottom >= t.flagTop) r.Fail("flagBottom", "must lie below flagTop");
  AssetReader truck = r.Child("truckRoute");
  t.truckSwing = NonNegativeFloat(truck, "swing");
  t.truckSwingAt = FractionFloat(truck, "swingAt");
  t.truckCounterSwing = NonNegativeFloat(truck, "counterSwing");
  t.truckCounterAt = FractionFloat(truck, "counterAt");
}

void ReadLayout(AssetReader& r, BaseLayout& l) {
  AssetReader tile = r.Child("tile");
  ReadTile(tile, l.tile);
  l.barracks = Position(r, "barracks");
  l.barracksSpawnPoint = Position(r, "barracksSpawnPoint");
  l.barracksUpgradePad = Position(r, "barracksUpgradePad");
  l.tankFactory = Position(r, "tankFactory");
  l.tankSpawnPoint = Position(r, "tankSpawnPoint");
  l.tankWaitingSpot = Position(r, "tankWaitingSpot");
  l.unlockBoxOffset = Position(r, "unlockBoxOffset");
  l.levelUpSpot = Position(r, "levelUpSpot");
  l.fightPad = Position(r, "fightPad");
  l.healPad = Position(r, "healPad");
  l.armory = Position(r, "armory");
  l.armoryBox = Position(r, "armoryBox");
  l.armoryPad = Position(r, "armoryPad");
  l.gunBuilding = Position(r, "gunBuilding");
  l.gunBuildingBox = Position(r, "gunBuildingBox");
  l.gunPad = Position(r, "gunPad");
  AssetReader coins = r.Child("starterCoins");
  l.starterCoinsCentre = Position(coins, "centre");
  l.starterCoinSpacing = PositiveFloat(coins, "spacing");
  l.starterCoinHeight = NonNegativeFloat(coins, "height");
  l.starterCoinBend = NonNegativeFloat(coins, "bend");
  AssetReader line = r.Child("marchLine");
  l.marchLineOrigin = Position(line, "origin");
  l.marchLineColumns = PositiveInt(line, "columns");
  l.marchLineSpacing = PositiveFloat(line, "spacing");
  l.marchLineStart = PositiveInt(line, "startingPoints");
  l.marchLinePerLevel = NonNegativeInt(line, "pointsPerLevel");
}

void ReadPrices(AssetReader& r, Prices& p) {
  p.starterCoins = NonNegativeInt(r, "starterCoins");
  AssetReader boxes = r.Child("unlockBoxes");
  p.barracks = PositiveInt(boxes, "barracks");
  p.tankFactory = PositiveInt(boxes, "tankFactory");
  p.armory = PositiveInt(boxes, "armory");
  p.gunBuilding = PositiveInt(boxes, "gunBuilding");
  p.barracksFreeOnLevel = NonNegativeInt(r, "barracksFreeOnLevel");
  // Here -1 is a legal value meaning "never", so the key can't use NonNegativeInt.
  // BuildBaseUnlocks turns a negative number into "no free level"; barracksFreeOnLevel has no such
  // value.
  p.tankFactoryFreeOnLevel = r.Int("tankFactoryFreeOnLevel", -1, -1, 1000000);
  AssetReader upgrades = r.Child("upgrades");
  p.barracksUpgrade = PositiveInt(upgrades, "barracks");
  AssetReader levelUp = r.Child("levelUp");
  p.levelUpPerLevel = NonNegativeInt(levelUp, "perLevel");
  p.levelUpOpening = PositiveInt(levelUp, "opening");
  p.levelUpAfter = PositiveInt(levelUp, "afterLevelUp");
  AssetReader gun = r.Child("gunBuilding");
  p.gunPrice = PositiveInt(gun, "price");
  p.gunBullets = PositiveInt(gun, "bullets");
}

void ReadBuildings(AssetReader& r, BuildingTuning& b) {
  AssetReader barracks = r.Child("barracks");
  b.barracksSpawnInterval = PositiveFloat(barracks, "spawnInterval");
  b.upgradedSpawnInterval = PositiveFloat(barracks, "upgradedSpawnInterval");
  AssetReader armory = r.Child("armory");
  b.armoryMaxBoxes = PositiveInt(armory, "maxBoxes");
  b.armoryLayerHeight = PositiveFloat(armory, "layerHeight");
  b.armoryFreeBoxes = NonNegativeInt(armory, "freeBoxes");
  b.armoryFreeBoxesDelay = NonNegativeFloat(armory, "freeBoxesDelay");
  b.armorySlotColumns = PositiveInt(armory, "slotColumns");
  b.armorySlotRows = PositiveInt(armory, "slotRows");
  b.armorySlotSpacing = PositiveFloat(armory, "slotSpacing");
  AssetReader gun = r.Child("gunBuilding");
  b.gunRevealBullets = NonNegativeInt(gun, "revealBullets");
  // This function puts no positive check on the speed, unlike the slot and interval values above.
  b.gunSignTurnSpeed = gun.Float("signTurnSpeed");
}

// Reads the file into a local value and commits it only on success. After a failure `into` keeps
// both its old value and its old loaded flag, so reloading a broken file leaves the working
// numbers in place.
template <class T, class Read>
bool Load(Tuning<T>& into, const char* file, AssetErrors* errors, Read read) {
  T value;
  const bool ok = ReadDefinitionFile(file, errors, [&](AssetReader& r) { read(r, value); });
  if (ok) {
    into.value = value;
    into.loaded = true;
  }
  return ok;
}

// Loads lazily, at most once. If the load fails, the flag is set anyway and the struct's own
// defaults are served: with a broken prices.json, armory reads 0 and tankFactoryFreeOnLevel -1. A
// later direct call to the loader can still replace them.
template <class T>
const T& Get(Tuning<T>& t, bool (*load)(AssetErrors*)) {
  if (!t.loaded) {
    AssetErrors errors;
    if (!load(&errors)) LogProblems(errors);
    t.loaded = true;  // one report is enough
  }
  return t.value;
}

}  // namespace

// The loaders don't look at the loaded flag, so each call reads its file again.
bool LoadBaseLayout(AssetErrors* errors) { return Load(gLayout, "economy/base_layout.json", errors, ReadLayout); }
bool LoadPrices(AssetErrors* errors) { return Load(gPrices, "economy/prices.json", errors, ReadPrices); }
bool LoadBuildingTuning(AssetErrors* errors) {
  return Load(gBuildings, "economy/buildings.json", errors, ReadBuildings);
}

const BaseLayout& Layout() { return Get(gLayout, LoadBaseLayout); }
const Prices& Price() { return Get(gPrices, LoadPrices); }
const BuildingTuning& Buildings() { return Get(gBuildings, LoadBuildingTuning); }

}  // namespace fl::content

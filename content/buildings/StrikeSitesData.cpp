/*
 * Turns the JSON tuning file into one SpecialBuildingsData, checks its ranges and caches it for
 * the builders. Each section reader receives a struct that already holds its defaults and passes
 * the current values as fallbacks, so the defaults live only in the header's initialisers. A bad
 * value is reported through Fail and reading goes on; LoadSpecialBuildings then rejects the whole
 * result if anything was reported, so the cache never takes a half-valid file.
 */
#include "content/buildings/StrikeSitesData.h"

#include <optional>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace fl::content {

namespace {

std::optional<SpecialBuildingsData>& Loaded() {
  static std::optional<SpecialBuildingsData> data;
  return data;
}

// Written as !(v > 0) so that NaN fails as well as zero and negatives. The bad value is still
// returned, so callers must rely on the error list, not on the result.
float Positive(AssetReader& r, std::string_view key, float fallback) {
  const float v = r.Float(key, fallback);
  if (!(v > 0.0f)) r.Fail(key, "must be above 0");
  return v;
}

void ReadTruck(AssetReader r, TruckTuning& t) {
  t.secondsPerSegment = Positive(r, "secondsPerSegment", t.secondsPerSegment);
  t.cameraOffset = r.Vec3("cameraOffset", t.cameraOffset);
}

void ReadSite(AssetReader r, SitePlacement& s) {
  s.position = r.Vec3("position", s.position);
  s.boxPosition = r.Vec3("boxPosition", s.boxPosition);
  // The fallback is the site's own value, not SitePlacement's general 10: a nuke site without a
  // price keeps 8, a drone site 7.
  s.price = r.Int("price", s.price);
  if (s.price < 1) r.Fail("price", "must be at least 1");
  s.fromLevel = r.Int("fromLevel", s.fromLevel);
  if (s.fromLevel < 0) r.Fail("fromLevel", "must not be negative");
}

void ReadNuke(AssetReader r, NukeTuning& n) {
  if (r.Has("site")) ReadSite(r.Child("site"), n.site);
  n.waitTime = Positive(r, "waitTime", n.waitTime);
  n.initialVelocity = Positive(r, "initialVelocity", n.initialVelocity);
  n.launchHeight = r.Float("launchHeight", n.launchHeight);
  n.holdSeconds = Positive(r, "holdSeconds", n.holdSeconds);
  n.distanceToDetonate = Positive(r, "distanceToDetonate", n.distanceToDetonate);
  n.blastRadius = Positive(r, "blastRadius", n.blastRadius);
  n.nukeDamage = r.Int("nukeDamage", n.nukeDamage);
  if (n.nukeDamage < 0) r.Fail("nukeDamage", "must not be negative");
}

void ReadDrone(AssetReader r, DroneTuning& t) {
  if (r.Has("site")) ReadSite(r.Child("site"), t.site);
  t.waitTime = Positive(r, "waitTime", t.waitTime);
  t.droneFlyTime = Positive(r, "droneFlyTime", t.droneFlyTime);
  t.movementSpeed = Positive(r, "movementSpeed", t.movementSpeed);
  t.droneHeight = Positive(r, "droneHeight", t.droneHeight);
  t.takeOffTime = Positive(r, "takeOffTime", t.takeOffTime);
  t.bombNumber = r.Int("bombNumber", t.bombNumber);
  if (t.bombNumber < 0) r.Fail("bombNumber", "must not be negative");
  // An interval, not a frequency: a larger number means slower bombing, and zero is refused.
  t.fireRate = Positive(r, "fireRate", t.fireRate);
  t.bombBlastRadius = Positive(r, "bombBlastRadius", t.bombBlastRadius);
  t.bombDamage = r.Int("bombDamage", t.bombDamage);
  if (t.bombDamage < 0) r.Fail("bombDamage", "must not be negative");
  t.bombDestroyTime = Positive(r, "bombDestroyTime", t.bombDestroyTime);
  t.cameraOffset = r.Vec3("cameraOffset", t.cameraOffset);
}

void ReadDrops(AssetReader r, RewardDropTuning& t) {
  t.timeToSpawnNext = Positive(r, "timeToSpawnNext", t.timeToSpawnNext);
  t.boxSpawnHeight = Positive(r, "boxSpawnHeight", t.boxSpawnHeight);
  if (r.Has("area")) {
    AssetReader a = r.Child("area");
    t.minX = a.Float("minX", t.minX);
    t.maxX = a.Float("maxX", t.maxX);
    t.minZ = a.Float("minZ", t.minZ);
    t.maxZ = a.Float("maxZ", t.maxZ);
    // Compared only after all four are read, so a partial area is checked against the defaults:
    // minX 35 alone fails against maxX 30. Equal bounds pass.
    if (t.minX > t.maxX || t.minZ > t.maxZ) a.Fail("min above max");
  }
  t.downFallingSpeed = Positive(r, "downFallingSpeed", t.downFallingSpeed);
  t.destroyWaitTime = Positive(r, "destroyWaitTime", t.destroyWaitTime);
  t.holdSeconds = Positive(r, "holdSeconds", t.holdSeconds);
  t.goldFallingSpeed = Positive(r, "goldFallingSpeed", t.goldFallingSpeed);
  if (r.Has("rewards")) {
    // A list in the file replaces the default rewards instead of adding to them; without the key
    // both defaults stay.
    t.rewards.clear();
    for (AssetReader e : r.Array("rewards")) {
      RewardDef def;
      // Enum gives the position in this list, so "gold" must stay second for the comparison with 1
      // to hold.
      def.gold = e.Enum("kind", {"silver", "gold"}) == 1;
      def.coins = e.Int("coins");
      if (def.coins < 1) e.Fail("coins", "must be at least 1");
      t.rewards.push_back(def);
    }
    // A box with nothing to give would swallow the player's video.
    if (t.rewards.empty()) r.Fail("rewards", "must list at least one reward");
  }
}

void ReadStorage(AssetReader r, StorageTuning& t) {
  t.position = r.Vec3("position", t.position);
  t.transferRate = Positive(r, "transferRate", t.transferRate);
  t.holdSeconds = Positive(r, "holdSeconds", t.holdSeconds);
}

void ReadField(AssetReader r, PowerupFieldTuning& t) {
  t.radius = Positive(r, "radius", t.radius);
  // Both speeds are seconds between shots, so the smaller one is faster: 0.8 gives 1.25 shots a
  // second against 1 at the normal 1.0.
  t.boostedShootingSpeed = Positive(r, "boostedShootingSpeed", t.boostedShootingSpeed);
  t.normalShootingSpeed = Positive(r, "normalShootingSpeed", t.normalShootingSpeed);
}

}  // namespace

// `errors` must not be null and should arrive empty: an error already in it makes the function
// return plain defaults right after reading the file.
SpecialBuildingsData ReadSpecialBuildings(const std::string& file, AssetErrors* errors) {
  SpecialBuildingsData data;
  JsonValue root = AssetDatabase::ReadFile(file, errors);
  if (!errors->ok()) return data;
  AssetReader r(root, file, "$", errors);
  if (r.Has("truck")) ReadTruck(r.Child("truck"), data.truck);
  if (r.Has("nuke")) ReadNuke(r.Child("nuke"), data.nuke);
  if (r.Has("drone")) ReadDrone(r.Child("drone"), data.drone);
  if (r.Has("rewardDrops")) ReadDrops(r.Child("rewardDrops"), data.drops);
  if (r.Has("storage")) ReadStorage(r.Child("storage"), data.storage);
  if (r.Has("powerUpField")) ReadField(r.Child("powerUpField"), data.powerUpField);
  return data;
}

bool LoadSpecialBuildings(std::string* error) {
  AssetErrors errors;
  SpecialBuildingsData data =
      ReadSpecialBuildings(AssetDatabase::ContentRoot() + "/buildings/strike_sites.json", &errors);
  if (!errors.ok()) {
    if (error) *error = errors.first();
    return false;
  }
  // Reached only without errors, so a failed reload keeps the earlier tuning. A reload assigns
  // into the existing object, and references from SpecialBuildings() then see the new values.
  Loaded() = data;
  return true;
}

const SpecialBuildingsData& SpecialBuildings() {
  if (!Loaded()) {
    std::string error;
    if (!LoadSpecialBuildings(&error)) {
      LogError(error);
      // Storing the defaults fills the cache, so a broken file is logged once and not read again
      // on every call.
      Loaded() = SpecialBuildingsData{};
    }
  }
  return *Loaded();
}

}  // namespace fl::content

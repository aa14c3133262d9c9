/*
 * Reads units.json into one shared table of animators, the figure, units, projectiles, coins and
 * the lists that choose units by role. Each reading function turns one entry into a struct and
 * reports problems through its reader, so one pass can gather several. ReadUnits fills the lists
 * first and then checks the references between them. The result replaces the shared table only if
 * the whole file is good. Units() loads it on first use, and FindAnimator searches what Units()
 * returns.
 */
#include "content/units/UnitStats.h"

#include <algorithm>
#include <set>

#include "content/DefinitionFile.h"
#include "content/effects/Effects.h"
#include "engine/core/Assets.h"
#include "game/core/Tags.h"
#include "game/level/EnemyHolder.h"

namespace fl::content {

namespace {

Tuning<UnitTuning> gUnits;

// The numbers of each clip kind, in the order its maker takes them.
const std::vector<std::vector<const char*>>& ClipParams() {
  // The outer index is the clip kind, so the rows must follow the order of the Enum list in
  // ReadAnimator. A new kind means a change in both places.
  static const std::vector<std::vector<const char*>> params = {
      {"amount", "period"},                         // Idle
      {"height", "period"},                         // Bob
      {"distance", "degrees", "period"},            // Recoil
      {"fallTime", "lieTime", "sink", "sinkTime"},  // Fall
  };
  return params;
}

AnimatorDef ReadAnimator(AssetReader& r) {
  AnimatorDef a;
  a.name = r.String("name");
  // Made anew for each animator, so two animators may use the same state name but one may not use
  // it twice.
  std::set<std::string> seen;
  for (AssetReader& s : r.Array("states")) {
    ClipDef c;
    c.state = s.String("state");
    if (!c.state.empty() && !seen.insert(c.state).second) s.Fail("state", "duplicate state \"" + c.state + "\"");
    c.kind = s.Enum("clip", {"Idle", "Bob", "Recoil", "Fall"});
    // The bounds test keeps an unrecognised clip kind from indexing outside the table; such a clip
    // gets no params. Otherwise values follow the table's order: a Recoil stores distance,
    // degrees, period, and only degrees may be zero.
    if (c.kind >= 0 && c.kind < static_cast<int>(ClipParams().size()))
      for (const char* p : ClipParams()[static_cast<size_t>(c.kind)])
        c.params.push_back(std::string_view(p) == "degrees" ? NonNegativeFloat(s, p) : PositiveFloat(s, p));
    a.states.push_back(std::move(c));
  }
  // Tested only when the key is present, so this message is about an empty list and not a missing
  // one.
  if (a.states.empty() && r.value().isObject() && r.Has("states"))
    r.Fail("states", "an animator needs at least one state");
  return a;
}

UnitDef ReadUnit(AssetReader& r) {
  UnitDef u;
  u.id = r.String("id");
  u.name = r.String("name");
  u.ally = r.Enum("team", {"Enemy", "Ally"}) == 1;
  u.tank = r.Enum("kind", {"Soldier", "Tank"}) == 1;
  // Kept as an index. ReadUnits compares it with a position in its own list of the same three
  // words, so both lists must keep the same order.
  u.unitType = r.Enum("unitType", {"FootSoldier", "Tank", "BigSoldier"});
  u.states = r.String("states");
  u.animator = r.String("animator");
  u.scale = PositiveFloat(r, "scale");
  u.maxHealth = PositiveInt(r, "maxHealth");
  u.bulletDamage = NonNegativeInt(r, "bulletDamage");
  u.shootingSpeed = PositiveFloat(r, "shootingSpeed");
  u.movingSpeed = PositiveFloat(r, "movingSpeed");
  // The limit below is exclusive: a distance equal to the zone radius is reported too.
  u.shootingDistance = PositiveFloat(r, "shootingDistance");
  // A unit that outranges the zone would shoot enemies that cannot answer.
  if (u.shootingDistance >= EnemyHolder::kZoneRadius)
    r.Fail("shootingDistance",
           "must stay below the zone radius of " + std::to_string(static_cast<int>(EnemyHolder::kZoneRadius)));
  u.stoppingDistance = NonNegativeFloat(r, "stoppingDistance");
  u.areaDamage = r.Bool("areaDamage");
  // Area damage needs a radius above zero; without area damage, zero is accepted.
  u.areaRadius = u.areaDamage ? PositiveFloat(r, "areaRadius") : NonNegativeFloat(r, "areaRadius");
  u.bullet = r.String("bullet");
  // The empty default makes the drop optional, and ReadUnits checks only names that are not empty.
  // The muzzle flash and explosion work the same way.
  u.drop = r.String("drop", "");
  u.deathDelay = NonNegativeFloat(r, "deathDelay");
  AssetReader body = r.Child("body");
  u.bodyRadius = PositiveFloat(body, "radius");
  u.bodyHeight = PositiveFloat(body, "height");
  u.agentRadius = PositiveFloat(body, "agentRadius");
  u.turnSpeed = PositiveFloat(body, "turnSpeed");
  u.acceleration = PositiveFloat(body, "acceleration");
  u.muzzle = Position(r, "muzzle");
  u.shotSound = r.String("shotSound");
  u.shotVolume = FractionFloat(r, "shotVolume");
  u.muzzleFlash = r.String("muzzleFlash", "");
  u.explosion = r.String("explosion", "");
  return u;
}

ProjectileDef ReadProjectile(AssetReader& r) {
  ProjectileDef p;
  p.id = r.String("id");
  p.name = r.String("name");
  p.ally = r.Enum("team", {"Enemy", "Ally"}) == 1;
  // Must agree with the areaDamage of each unit that fires this projectile; ReadUnits compares the
  // two.
  p.areaDamage = r.Bool("areaDamage");
  p.colour = HexColour(r, "colour");
  p.size = PositiveFloat(r, "size");
  p.speed = PositiveFloat(r, "speed");
  p.impact = r.String("impact");
  return p;
}

CoinDef ReadCoin(AssetReader& r) {
  CoinDef c;
  c.id = r.String("id");
  c.name = r.String("name");
  // Any result other than index 1 falls back to silver, so the coin has a tag even when the word
  // is not recognised.
  c.tag = r.Enum("tag", {tags::kSilverCoin, tags::kGoldCoin}) == 1 ? tags::kGoldCoin : tags::kSilverCoin;
  c.colour = HexColour(r, "colour");
  c.pickupRadius = PositiveFloat(r, "pickupRadius");
  return c;
}

template <class T>
bool Has(const std::vector<T>& list, const std::string& id) {
  return std::any_of(list.begin(), list.end(), [&](const T& t) { return t.id == id; });
}

// Ids must be unique within their list.
template <class T>
void CheckIds(AssetReader& r, std::vector<AssetReader>& items, const std::vector<T>& defs) {
  // For the ids a, b, a the third item is reported. Empty ids are skipped, so entries without an
  // id do not count as duplicates of one another.
  std::set<std::string> seen;
  for (size_t i = 0; i < defs.size() && i < items.size(); ++i)
    if (!defs[i].id.empty() && !seen.insert(defs[i].id).second)
      items[i].Fail("id", "duplicate id \"" + defs[i].id + "\"");
  (void)r;
}

// Reads the same array twice: as strings for the result, and as readers so that an error lands on
// the exact item. It searches t.units, so the units must be read before this is called.
std::vector<std::string> ReadTemplateList(AssetReader& r, std::string_view key, const UnitTuning& t, bool ally) {
  std::vector<std::string> out = r.StringArray(key);
  std::vector<AssetReader> items = r.value().isObject() && r.Has(key) ? r.Array(key) : std::vector<AssetReader>{};
  // Stops at the end of the shorter list, as the two may differ in length on bad content.
  for (size_t i = 0; i < out.size() && i < items.size(); ++i) {
    auto it = std::find_if(t.units.begin(), t.units.end(), [&](const UnitDef& u) { return u.id == out[i]; });
    if (it == t.units.end())
      items[i].Fail("unknown unit template \"" + out[i] + "\"");
    else if (it->ally != ally)
      items[i].Fail("\"" + out[i] + "\" is on the wrong team here");
  }
  if (out.empty() && r.value().isObject() && r.Has(key)) r.Fail(key, "needs at least one unit template");
  return out;
}

FigureDef ReadFigure(AssetReader& r) {
  FigureDef f;
  f.animator = r.String("animator");
  f.moveSpeed = PositiveFloat(r, "moveSpeed");
  f.maxX = PositiveFloat(r, "maxX");
  f.maxZ = PositiveFloat(r, "maxZ");
  f.maxHealth = PositiveInt(r, "maxHealth");
  f.bulletSpeed = PositiveFloat(r, "bulletSpeed");
  f.bulletDamage = NonNegativeInt(r, "bulletDamage");
  f.footstepSound = r.String("footstepSound");
  f.gunshotSound = r.String("gunshotSound");
  f.rangeRadius = PositiveFloat(r, "rangeRadius");
  f.shotInterval = PositiveFloat(r, "shotInterval");
  f.acceleration = PositiveFloat(r, "acceleration");
  f.turnRate = PositiveFloat(r, "turnRate");
  f.bodyRadius = PositiveFloat(r, "bodyRadius");
  f.bodyHeight = PositiveFloat(r, "bodyHeight");
  f.modelScale = PositiveFloat(r, "modelScale");
  f.flagSensorRadius = PositiveFloat(r, "flagSensorRadius");
  return f;
}

// The order of reading matters: the figure needs the animators, and the type and army lists at the
// end need the units.
void ReadUnits(AssetReader& r, UnitTuning& t) {
  for (AssetReader& a : r.Array("animators")) t.animators.push_back(ReadAnimator(a));
  AssetReader figure = r.Child("figure");
  t.figure = ReadFigure(figure);
  // Searches t and does not call FindAnimator, because that goes through Units(), which would
  // begin the load again while loaded is still false.
  if (!t.figure.animator.empty() && std::none_of(t.animators.begin(), t.animators.end(),
                                                 [&](const AnimatorDef& a) { return a.name == t.figure.animator; }))
    figure.Fail("animator", "unknown animator \"" + t.figure.animator + "\"");
  // The item readers are kept beside the definitions, so index i means the same entry in both and
  // later checks can report on the right one.
  std::vector<AssetReader> unitItems = r.Array("units");
  for (AssetReader& u : unitItems) t.units.push_back(ReadUnit(u));
  std::vector<AssetReader> projectileItems = r.Array("projectiles");
  for (AssetReader& p : projectileItems) t.projectiles.push_back(ReadProjectile(p));
  std::vector<AssetReader> coinItems = r.Array("coins");
  for (AssetReader& c : coinItems) t.coins.push_back(ReadCoin(c));
  CheckIds(r, unitItems, t.units);
  CheckIds(r, projectileItems, t.projectiles);
  CheckIds(r, coinItems, t.coins);
  if (r.value().isObject() && r.Has("units") && t.units.empty()) r.Fail("units", "needs at least one unit template");

  // References inside the file, and to the burst effects.
  for (size_t i = 0; i < t.units.size() && i < unitItems.size(); ++i) {
    const UnitDef& u = t.units[i];
    AssetReader& item = unitItems[i];
    // The tests after this search run in order: an empty name is skipped and an unknown one is
    // caught first, so the iterator is only dereferenced when it points at a projectile.
    auto bullet = std::find_if(t.projectiles.begin(), t.projectiles.end(),
                               [&](const ProjectileDef& p) { return p.id == u.bullet; });
    if (!u.bullet.empty() && bullet == t.projectiles.end())
      item.Fail("bullet", "unknown projectile \"" + u.bullet + "\"");
    else if (!u.bullet.empty() && bullet->areaDamage != u.areaDamage)
      item.Fail("bullet", "\"" + u.bullet + "\" does not match the unit's areaDamage");
    if (!u.drop.empty() && !Has(t.coins, u.drop)) item.Fail("drop", "unknown coin \"" + u.drop + "\"");
    const bool animator =
        std::any_of(t.animators.begin(), t.animators.end(), [&](const AnimatorDef& a) { return a.name == u.animator; });
    if (!u.animator.empty() && !animator) item.Fail("animator", "unknown animator \"" + u.animator + "\"");
  }
  // Checked against a clean effects file only (its own problems are reported with it).
  for (size_t i = 0; EffectsLoaded() && i < t.units.size() && i < unitItems.size(); ++i) {
    // Both effects are optional, so only names that are not empty are looked up.
    if (!t.units[i].muzzleFlash.empty() && !FindBurst(t.units[i].muzzleFlash))
      unitItems[i].Fail("muzzleFlash", "unknown burst effect \"" + t.units[i].muzzleFlash + "\"");
    if (!t.units[i].explosion.empty() && !FindBurst(t.units[i].explosion))
      unitItems[i].Fail("explosion", "unknown burst effect \"" + t.units[i].explosion + "\"");
  }
  for (size_t i = 0; EffectsLoaded() && i < t.projectiles.size() && i < projectileItems.size(); ++i)
    if (!t.projectiles[i].impact.empty() && !FindBurst(t.projectiles[i].impact))
      projectileItems[i].Fail("impact", "unknown burst effect \"" + t.projectiles[i].impact + "\"");

  AssetReader byType = r.Child("enemyForType");
  // enemyForType grows by one each round, so its size is the expected unitType: 0, 1, then 2. For
  // "Tank" it is 1, so an ally, or a unit of type 0 or 2, is reported.
  for (const char* type : {"FootSoldier", "Tank", "BigSoldier"}) {
    const std::string id = byType.String(type);
    auto it = std::find_if(t.units.begin(), t.units.end(), [&](const UnitDef& u) { return u.id == id; });
    if (!id.empty() && it == t.units.end())
      byType.Fail(type, "unknown unit template \"" + id + "\"");
    else if (!id.empty() && (it->ally || it->unitType != static_cast<int>(t.enemyForType.size())))
      byType.Fail(type, "\"" + id + "\" is not an enemy of this type");
    // Added even when the id is empty or wrong; otherwise the size would lag behind and the next
    // type would be checked against the wrong number.
    t.enemyForType.push_back(id);
  }
  AssetReader army = r.Child("army");
  // The last argument asks for allies, so an enemy id in either list is reported.
  t.armySoldiers = ReadTemplateList(army, "soldiers", t, true);
  t.armyTanks = ReadTemplateList(army, "tanks", t, true);
}

}  // namespace

// Works on a local table, so a failed reload leaves the units already in use untouched.
bool LoadUnitStats(AssetErrors* errors) {
  UnitTuning t;
  const bool ok = ReadDefinitionFile("units/units.json", errors, [&t](AssetReader& r) { ReadUnits(r, t); });
  if (ok) {
    // Replaces the vectors, so pointers and references to entries of the old table must not be
    // kept across a load.
    gUnits.value = std::move(t);
    gUnits.loaded = true;
  }
  return ok;
}

const UnitTuning& Units() {
  if (!gUnits.loaded) {
    AssetErrors errors;
    // If this first load fails, the table keeps its defaults and callers find no units or
    // animators in it.
    if (!LoadUnitStats(&errors)) LogProblems(errors);
    gUnits.loaded = true;  // one report is enough
  }
  return gUnits.value;
}

// Returns the first match, or null if the name is unknown. It may trigger the load, and the
// pointer leads into the shared table, so it lasts only until a later load replaces that table.
const AnimatorDef* FindAnimator(const std::string& name) {
  for (const AnimatorDef& a : Units().animators)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace fl::content

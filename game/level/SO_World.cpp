/*
 * Reads a world file into tile templates, a panel sprite and a sky, picks random tile templates
 * from it, and copies skies to and from the global render settings. Template and sprite names are
 * resolved to pointers while reading, so both registries must be filled before ReadWorld runs.
 * Errors go to the reader and a world is still returned.
 */
#include "game/level/SO_World.h"

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/SpriteAtlas.h"

namespace fl {

const Prefab* SO_World::GiveTemplate(bool right) const {
  const std::vector<const Prefab*>& list = right ? RightPathTemplate : LeftPathTemplate;
  if (list.empty()) return nullptr;
  // The size serves as the exclusive upper bound: a list of 3 gives index 0, 1 or 2. The empty
  // case has to be handled before this.
  return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

void WorldSky::Apply() const {
  RenderSettings::skyColor = zenith;
  RenderSettings::fogColor = horizon;
  RenderSettings::fogDensity = hazeDensity;
}

// The values are matched by position, so their order must follow the field order of WorldSky:
// zenith, horizon, hazeDensity. Swapping the two colours would still compile.
WorldSky WorldSky::Current() { return {RenderSettings::skyColor, RenderSettings::fogColor, RenderSettings::fogDensity}; }

namespace {

std::vector<const Prefab*> ReadTemplates(AssetReader& r, std::string_view key) {
  std::vector<const Prefab*> out;
  std::vector<AssetReader> items = r.Array(key);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].value().isString()) {
      items[i].Fail("expected a template id");
      continue;
    }
    const std::string id = items[i].value().AsString();
    const Prefab* p = PrefabRegistry::Find(id);
    if (!p) items[i].Fail("unknown template \"" + id + "\"");
    // An unknown id is reported but still stored as null, while a non-string entry is skipped.
    // With "a" known and "zz" unknown, ["a", 5, "zz"] gives {a, null} and two errors.
    out.push_back(p);
  }
  if (items.empty() && r.Has(key) && r.value()[key].isArray())
    r.Fail(key, "a world needs at least one tile template here");
  return out;
}

}  // namespace

std::shared_ptr<SO_World> ReadWorld(AssetReader& r) {
  auto world = std::make_shared<SO_World>();
  world->name = r.String("name");
  if (r.Has("name") && r.value()["name"].isString() && world->name.empty()) r.Fail("name", "must not be empty");
  world->RightPathTemplate = ReadTemplates(r, "RightPathTemplate");
  world->LeftPathTemplate = ReadTemplates(r, "LeftPathTemplate");
  const std::string sprite = r.String("UISprite", "");
  if (!sprite.empty()) {
    world->UISprite = UISprites::Get(sprite);
    if (!world->UISprite) r.Fail("UISprite", "unknown sprite \"" + sprite + "\"");
  }
  if (r.Has("sky")) {
    AssetReader sky = r.Child("sky");
    // A default-built sky supplies the fallback values, so a file may set just one of the three
    // and keep the defaults for the rest.
    const WorldSky fallback;
    world->sky.zenith = sky.Colour("zenith", fallback.zenith);
    world->sky.horizon = sky.Colour("horizon", fallback.horizon);
    world->sky.hazeDensity = sky.Float("hazeDensity", fallback.hazeDensity, 0.0f, WorldSky::kMaxHazeDensity);
  }
  return world;
}

}  // namespace fl

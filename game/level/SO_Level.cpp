/*
 * Turns one level file into an SO_Level and checks it on the way. Problems are reported to the
 * reader and reading goes on, so one pass can collect several errors. The level is returned even
 * then, so a caller has to consult the reader before using it.
 */
#include "game/level/SO_Level.h"

#include <limits>

namespace fl {

std::shared_ptr<SO_Level> ReadLevel(AssetReader& r) {
  constexpr int kIntMax = std::numeric_limits<int>::max();
  auto level = std::make_shared<SO_Level>();
  level->name = r.String("name");
  // Reports only a name that is present, is a string and is empty; a missing or mistyped name does
  // not get this message.
  if (r.Has("name") && r.value()["name"].isString() && level->name.empty()) r.Fail("name", "must not be empty");
  level->levelId = r.Int("levelId");
  level->levelName = r.String("levelName");
  // Whether the index names a world (or a pattern) is checked once every folder is loaded.
  level->levelWorld = r.Int("levelWorld", 0, 0, kIntMax);
  level->enemyHealthScale =
      r.Float("enemyHealthScale", 1.0f, SO_Level::kMinEnemyHealthScale, SO_Level::kMaxEnemyHealthScale);
  std::vector<AssetReader> cities = r.Array("cities");
  for (AssetReader& c : cities) {
    CitiesClass city;
    city.name = c.String("name");
    city.pattern = c.Int("pattern", -1, -1, kIntMax);
    level->cities.push_back(std::move(city));
  }
  // The array itself is tested because an empty result from Array alone does not tell an empty
  // list from a missing or mistyped one. A list of 100 cities passes, 101 is reported.
  if (r.Has("cities") && r.value()["cities"].isArray()) {
    if (cities.empty()) {
      r.Fail("cities", "a level needs at least one city");
    } else if (cities.size() > static_cast<size_t>(SO_Level::kMaxCities)) {
      r.Fail("cities", "a level holds at most " + std::to_string(SO_Level::kMaxCities) + " cities, found " +
                           std::to_string(cities.size()));
    }
  }
  if (r.Has("unitTemplates")) {
    AssetReader units = r.Child("unitTemplates");
    if (units.Has("enemies")) {
      AssetReader enemies = units.Child("enemies");
      // Once "enemies" is present, three entries are stored in this fixed order, with an empty
      // string for a type left out. A file naming only Tank as "x" gives {"", "x", ""}, so
      // positions stay aligned with the types.
      for (const char* type : {"FootSoldier", "Tank", "BigSoldier"}) {
        std::string id = enemies.String(type, "");
        if (enemies.Has(type) && id.empty()) enemies.Fail(type, "must name a template");
        level->enemyTemplates.push_back(std::move(id));
      }
    }
    if (units.Has("tanks")) {
      level->tankTemplates = units.StringArray("tanks");
      if (level->tankTemplates.empty()) units.Fail("tanks", "name at least one tank template, or leave it out");
    }
  }
  return level;
}

}  // namespace fl

#include "game/level/SO_Level.h"

namespace fl {

std::shared_ptr<SO_Level> ReadLevel(AssetReader& r) {
  auto level = std::make_shared<SO_Level>();
  level->name = r.String("name");
  level->levelId = r.Int("levelId");
  level->levelName = r.String("levelName");
  level->levelWorld = r.Int("levelWorld", 0);
  for (AssetReader& c : r.Array("cities")) {
    CitiesClass city;
    city.name = c.String("name");
    city.pattern = c.Int("pattern", -1);
    level->cities.push_back(std::move(city));
  }
  if (r.ok() && level->cities.empty()) r.Fail("cities", "a level needs at least one city");
  if (r.ok() && level->levelWorld < 0) r.Fail("levelWorld", "must not be negative");
  return level;
}

}  // namespace fl

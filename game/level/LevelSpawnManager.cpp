/*
 * Builds a level as a row of tiles along z and moves play through them one at a time. Start must
 * finish SpawnNewLevel, which sets the sky, unit templates, health scale, tiles and navigation,
 * before ActivateTile starts the first fight. From then on currentActiveTile is the shared
 * position in the row: ActivateNextTile, called when a flag is captured, raises it, and stepping
 * past the last tile leads to LevelWon. Without level data a plain row of currentLevelLength tiles
 * is built instead.
 */
#include "game/level/LevelSpawnManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Singleton.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/sdk/AnalyticsWrapper.h"
#include "engine/ui/Image.h"
#include "game/buildings/RewardBoxSpawnManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/level/SO_Level.h"
#include "game/level/SO_World.h"
#include "game/level/TilesScript.h"
#include "game/player/PlayerController.h"
#include "game/services/GameReviewManager.h"
#include "game/units/ArmySpawnManager.h"

namespace fl {

void LevelSpawnManager::Awake() {
  ClaimSingleton(instance, this);
  // A baker supplied before Awake is kept; otherwise the whole navigation mesh is built.
  if (!navigationBaker) navigationBaker = [] { return NavMesh::Build(); };
}

void LevelSpawnManager::OnDestroy() {
  // Puts the earlier sky back, but only if this manager replaced it.
  if (skySet_) skyBefore_.Apply();
}

void LevelSpawnManager::Start() {
  SpawnNewLevel();
  ActivateTile();
}

void LevelSpawnManager::SpawnNewLevel() {
  if (worlds.empty()) {
    LogInfo("You havent populated world array");
    return;
  }
  // Without a marker of its own the manager uses its own transform, which then moves along the row
  // as tiles are placed.
  if (!tileSpawnPos) tileSpawnPos = transform();
  currentLevelInfo = LevelLoadManager::instance ? LevelLoadManager::instance->ShareCurrentLevel() : nullptr;
  if (currentLevelInfo) {
    currentWorld = currentLevelInfo->levelWorld;
    // A world index outside the list falls back to 0, which exists because an empty list has
    // already returned. The lookups further down index worlds without another check.
    if (currentWorld < 0 || currentWorld >= static_cast<int>(worlds.size())) {
      LogError("Level " + currentLevelInfo->name + " names world " + std::to_string(currentWorld) + " of " +
               std::to_string(worlds.size()) + "; using world 0");
      currentWorld = 0;
    }
    const SO_World* world = worlds[static_cast<size_t>(currentWorld)];
    if (scoreBackground) scoreBackground->sprite = world->UISprite;
    // The sky is saved only before the first change, so building again would not overwrite the
    // saved one with a level's sky.
    if (!skySet_) skyBefore_ = WorldSky::Current();
    skySet_ = true;
    world->sky.Apply();
    // Templates and health scale must be in place before a tile is activated, because zones fetch
    // their template and scale health as their enemies spawn.
    UseLevelUnitTemplates(*currentLevelInfo);
    if (EnemySpawnManager* enemies = EnemySpawnManager::instance.get())
      enemies->enemyHealthScale = currentLevelInfo->enemyHealthScale;
    // One step before the first city. With a spacing of 100, a start at z 0 and 3 cities, blanks
    // stand at -100 and 300 and the cities at 0, 100 and 200.
    SpawnBlankTile(tileSpawnPos->position() - Vector3::forward() * distanceBetweenTwoTiles);
    for (int i = 0; i < static_cast<int>(currentLevelInfo->cities.size()); ++i) SpawnNextTile(i);
  } else {
    for (int i = 0; i < currentLevelLength; ++i) SpawnNextTile(i);
  }
  // Each placed tile moved the marker one step on, so it now points just past the last one.
  SpawnBlankTile(tileSpawnPos->position());
  KeepFigureOnRow();
  if (MyGameEventsManager::instance && currentLevelInfo)
    MyGameEventsManager::instance->ActivateLevelLoad(currentLevelInfo->name,
                                                     static_cast<int>(currentLevelInfo->cities.size()));
  // Baked last, when the whole row stands; tiles added afterwards would not be part of the mesh.
  if (navigationBaker) navigationBaker();
}

// A level may replace the scene's enemy of a kind, or its factory tanks, by template id.
void LevelSpawnManager::UseLevelUnitTemplates(const SO_Level& level) {
  if (EnemySpawnManager* enemies = EnemySpawnManager::instance.get()) {
    for (size_t i = 0; i < level.enemyTemplates.size(); ++i) {
      const std::string& id = level.enemyTemplates[i];
      // The position in the list is the enemy kind, so an empty id keeps the scene's template for
      // that kind: a list of an empty id and a tank id replaces only index 1.
      if (id.empty()) continue;
      const Prefab* p = PrefabRegistry::Find(id);
      if (!p) {
        LogError("Level " + level.name + " names unit template \"" + id + "\", which is not registered");
        continue;
      }
      // Grows the list when the level names a kind the scene lacks; skipped slots stay null, which
      // ShareEnemy passes on as no template.
      if (enemies->enemyTypes.size() <= i) enemies->enemyTypes.resize(i + 1, nullptr);
      enemies->enemyTypes[i] = p;
    }
  }
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get(); army && !level.tankTemplates.empty()) {
    std::vector<const Prefab*> tanks;
    for (const std::string& id : level.tankTemplates)
      if (const Prefab* p = PrefabRegistry::Find(id))
        tanks.push_back(p);
      else
        LogError("Level " + level.name + " names unit template \"" + id + "\", which is not registered");
    // Tanks are replaced as a whole list, not slot by slot. Unregistered ids are left out, and if
    // none is found the scene's tanks stay.
    if (!tanks.empty()) army->tankSoldiers = std::move(tanks);
  }
}

void LevelSpawnManager::KeepFigureOnRow() {
  LevelManager* level = LevelManager::instance.get();
  Transform* figure = level ? level->playerTransform.get() : nullptr;
  PlayerController* player = figure ? figure->GetComponent<PlayerController>() : nullptr;
  // Without a player or any city tile no limit is set.
  if (!player || spawnedTiles.empty()) return;
  Transform* first = spawnedTiles.front().get();
  Transform* last = spawnedTiles.back().get();
  if (!first || !last) return;
  // The cities' grass and the strips beside each city; the blank tiles at both
  // ends are scenery.
  const float half = distanceBetweenTwoTiles * 0.5f;
  player->rowLimited = true;
  // Half a spacing beyond the outer tile centres: with a spacing of 100 and centres from 0 to 200,
  // the player may move from z -50 to 250.
  player->rowMinZ = first->position().z - half;
  player->rowMaxZ = last->position().z + half;
}

void LevelSpawnManager::SpawnNextTile(int cityIndex) {
  const SO_World* world = worlds[static_cast<size_t>(currentWorld)];
  // The flag picks the left or right template and flips after each placed tile, so the sides
  // alternate.
  const Prefab* tmpl = world ? world->GiveTemplate(right) : nullptr;
  if (!tmpl) {
    LogError("World has no tile template for this side of the row");
    // Leaving early moves neither the marker nor the side, so the next call tries the same spot
    // and leaves no gap.
    return;
  }
  GameObject* tile = Instantiate(tmpl, tileSpawnPos->position(), Quaternion::identity());
  // Only a level with cities has names to show; tiles of the plain row keep their built-in text.
  if (currentLevelInfo && cityIndex >= 0 && cityIndex < static_cast<int>(currentLevelInfo->cities.size())) {
    if (auto* ts = tile->GetComponent<TilesScript>())
      ts->SetTileText(currentLevelInfo->cities[static_cast<size_t>(cityIndex)].name);
  }
  spawnedTiles.emplace_back(tile->transform());
  tileSpawnPos->SetPosition(tileSpawnPos->position() + Vector3(0, 0, distanceBetweenTwoTiles));
  right = !right;
}

void LevelSpawnManager::SpawnBlankTile(Vector3 position) {
  const SO_World* world = worlds[static_cast<size_t>(currentWorld)];
  if (!world || world->RightPathTemplate.empty()) return;
  GameObject* tile = Instantiate(world->RightPathTemplate[0], position, Quaternion::identity());
  if (auto* ts = tile->GetComponent<TilesScript>()) {
    // Blank tiles are also left out of spawnedTiles, so TileAt cannot return them and they are not
    // activated.
    ts->SetEnabled(false);
    // Nothing is fought on a blank tile: its border lies sunk from the start.
    if (ts->border) ts->border->SetPosition(ts->border->position() - Vector3::up() * 5.0f);
  }
}

TilesScript* LevelSpawnManager::TileAt(int index) const {
  if (index < 0 || index >= static_cast<int>(spawnedTiles.size())) return nullptr;
  Transform* t = spawnedTiles[static_cast<size_t>(index)].get();
  // Null covers three cases, an index off the row, a destroyed tile and a tile without
  // TilesScript, so callers have to check.
  return t ? t->GetComponent<TilesScript>() : nullptr;
}

void LevelSpawnManager::ActivateTile() {
  // Reached after the last tile: with 3 tiles, index 3 ends the level instead of activating
  // anything.
  if (currentActiveTile >= static_cast<int>(spawnedTiles.size())) {
    LevelWon();
    return;
  }
  TilesScript* tile = TileAt(currentActiveTile);
  if (tile) {
    // -1 asks for a random unlocked pattern; a city's own value replaces it when level data
    // exists.
    int pattern = -1;
    if (currentLevelInfo && currentActiveTile < static_cast<int>(currentLevelInfo->cities.size()))
      pattern = currentLevelInfo->cities[static_cast<size_t>(currentActiveTile)].pattern;
    tile->ActivateTile(pattern);
  }
  // Sent even when the tile has no script, so subscribers can receive null.
  onTileActivate.Invoke(tile);
  if (LevelManager::instance) LevelManager::instance->SetLimitForLookCam();
  if (MyGameEventsManager::instance) MyGameEventsManager::instance->ActivateTileClear();
  if (ArmySpawnManager::instance) ArmySpawnManager::instance->DiscardAllUnits();
}

void LevelSpawnManager::ActivateNextTile() {
  const int previous = currentActiveTile;
  ++currentActiveTile;
  ActivateTile();
  // Comes after ActivateTile, so onTileActivate has already fired for the new tile. Stepping from
  // tile 1 to 2 passes 2 first and 1 second; the step that wins the level sends nothing.
  if (currentActiveTile < static_cast<int>(spawnedTiles.size()) && onNextTileActivate.HasSubscribers())
    onNextTileActivate.Invoke(TileAt(currentActiveTile), TileAt(previous));
}

TilesScript* LevelSpawnManager::ShareCurrentTileScript() const {
  if (spawnedTiles.empty()) return nullptr;
  // The index equals the tile count after a win; clamping then still gives the last tile.
  return TileAt(std::clamp(currentActiveTile, 0, static_cast<int>(spawnedTiles.size()) - 1));
}

bool LevelSpawnManager::IsThisLastTile() const {
  const int cities = currentLevelInfo ? static_cast<int>(currentLevelInfo->cities.size()) : currentLevelLength;
  // Compares with the planned number of cities: with 3 of them, index 2 is the last because 2 + 1
  // reaches 3.
  return currentActiveTile + 1 >= cities;
}

void LevelSpawnManager::LevelWon() {
  LogInfo("Level Won");
  LevelManager* lm = LevelManager::instance.get();
  if (celebrationParticlesHolder && lm && lm->playerTransform)
    Instantiate(celebrationParticlesHolder, lm->playerTransform->position(), Quaternion::identity());
  LevelLoadManager* llm = LevelLoadManager::instance.get();
  // Read before IncrementCurrentLevelIndex below, so the analytics event and the review check
  // refer to the level just won.
  const int index = llm ? llm->currentLevelIndex : 0;
  AnalyticsWrapper::CustomEvent("level_finish",
                                AnalyticsParams{{"level_number", index},
                                                {"level_name", currentLevelInfo ? currentLevelInfo->levelName : ""},
                                                {"level_random", false},
                                                {"level_type", "normal"},
                                                {"result", "win"}},
                                true);
  // Stops new reward boxes before the game state changes.
  if (RewardBoxSpawnManager::instance) RewardBoxSpawnManager::instance->canSpawn = false;
  // Indices start at 0, so this is the third level.
  if (index == 2 && GameReviewManager::instance) GameReviewManager::instance->CheckForReviewBox();
  if (llm) llm->IncrementCurrentLevelIndex();
  // The state change comes last, so whatever reacts to the success already finds the level index
  // raised.
  if (GameManager::instance) GameManager::instance->ChangeGameState(GameStates::GameSuccess);
}

}  // namespace fl

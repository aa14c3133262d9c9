#pragma once
// Builds the level's row of tiles (blank, one per city, blank), activates one tile
// at a time and runs the level-won sequence after the last one.
#include <functional>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"
#include "game/level/SO_World.h"

namespace fl {

struct Prefab;
struct SO_Level;
struct SO_World;
class Image;
class TilesScript;

class LevelSpawnManager : public Behaviour {
 public:
  static inline Ref<LevelSpawnManager> instance;

  std::vector<const SO_World*> worlds;  // every world; empty logs and builds nothing
  Ref<Transform> tileSpawnPos;          // where the first city tile goes; advanced while placing
  // Rebuilds the navigation mesh over everything placed; NavMesh::Build unless replaced.
  std::function<bool()> navigationBaker;
  const Prefab* celebrationParticlesHolder = nullptr;  // fireworks at the player on a won level; may be null
  int currentLevelLength = 4;                          // tiles built when there is no level definition
  int currentWorld = 0;                                // index into worlds
  int currentActiveTile = 0;                           // index into spawnedTiles of the tile in play
  float distanceBetweenTwoTiles = 100.0f;              // spacing of tile centres along +z, world units
  Ref<Image> scoreBackground;                          // receives the world's UISprite; may be empty
  std::vector<Ref<Transform>> spawnedTiles;            // city tiles in row order (no blank tiles)
  Callback<TilesScript*> onTileActivate{"onTileActivate"};
  // (newly activated tile, tile just won)
  Callback<TilesScript*, TilesScript*> onNextTileActivate{"onNextTileActivate"};
  bool right = true;                           // the next city tile uses the right templates
  const SO_Level* currentLevelInfo = nullptr;  // the level being played; may be null (fallback row)

  void SpawnNewLevel();
  void ActivateTile();
  void ActivateNextTile();
  // Limits the figure to the row's playable ground.
  void KeepFigureOnRow();
  void UseLevelUnitTemplates(const SO_Level& level);
  void SpawnNextTile(int cityIndex);
  void SpawnBlankTile(Vector3 position);

  TilesScript* ShareCurrentTileScript() const;  // null only when the row is empty
  bool IsThisLastTile() const;
  int ShareCurrentTileIndex() const { return currentActiveTile; }
  int ShareTotalNoOfTilesThisLevel() const { return currentLevelLength; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;  // gives the scene back the sky it had before the level's world

 private:
  void LevelWon();
  TilesScript* TileAt(int index) const;
  bool skySet_ = false;  // a world's sky replaced skyBefore_
  WorldSky skyBefore_;    // the scene's sky before the world's, put back on destroy
};

}  // namespace fl

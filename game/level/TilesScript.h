#pragma once
// One territory tile: its border that sinks when the tile is activated, its flag,
// the walk-in trigger to the next tile and the anchor points of base, enemies and player.
#include "engine/core/GameObject.h"
#include "game/level/TileType.h"

namespace fl {

class SplinePath;
class Text;

class TilesScript : public Behaviour {
 public:
  TileType tileType = TileType::right;  // set on the template; informative only
  Ref<Transform> border;                // raised border closing the tile until it is activated
  Ref<Transform> flag;                  // shown when the tile's enemies are placed
  Ref<Transform> nextLevelButton;       // walk-in trigger carrying NextLevelButton
  Ref<Transform> basePosition;          // where the player's base stands on this tile
  Ref<Transform> enemySpawnPoint;       // origin of the tile's enemy pattern
  Ref<Transform> playerSpawnPoint;      // may be empty: the tile's own transform is used then
  Ref<SplinePath> truckPath;            // the supply truck's route onto this tile
  Ref<Text> tileNameText;               // the city name label
  float borderMoveSpeed = 2.0f;         // fraction of the remaining distance per second
  Vector3 borderPosition;               // border position when the tile became enabled (world)
  Vector3 borderDownPosition;           // borderPosition 5 units down

  // Starts the border routine; enemies of `pattern` (-1 = by unlock level) appear when it is down.
  void ActivateTile(int pattern);
  void ActivateNextLevelButton();
  void SetTileText(std::string_view text);

  Transform* ShareBasePosition() const { return basePosition.get(); }
  SplinePath* ShareTruckPath() const;
  Transform* ShareFlagTransform() const { return flag.get(); }
  Transform* ShareNextLevelButtonTransform() const { return nextLevelButton.get(); }
  Transform* SharePlayerSpawnPosition() const;

 protected:
  void OnEnable() override;

 private:
  Routine LowerBorder(int pattern);
};

}  // namespace fl

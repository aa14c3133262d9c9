#pragma once
// Carries the base to the next tile when play moves on. The truck and its drive
// along the captured tile's path are not in the game yet: while no truck object is
// set the move happens at once — the base is hidden, placed on the new tile and
// the remaining allies are discarded.
#include "engine/core/GameObject.h"

namespace fl {

class TilesScript;

class TruckManager : public Behaviour {
 public:
  static inline Ref<TruckManager> instance;

  Ref<GameObject> spawnedTruck;  // the truck in the scene; empty for now

  // Handler of LevelSpawnManager.onNextTileActivate: the new tile, then the one just won.
  void SetupTruck(TilesScript* newTileScript, TilesScript* oldTileScript);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Subscribe();
  bool subscribed_ = false;
  bool warned_ = false;
};

}  // namespace fl

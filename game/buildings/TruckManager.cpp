#include "game/buildings/TruckManager.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "game/core/LevelManager.h"
#include "game/level/LevelSpawnManager.h"

namespace fl {

void TruckManager::Awake() { ClaimSingleton(instance, this); }

void TruckManager::OnEnable() {
  if (!spawnedTruck && !warned_) {
    warned_ = true;
    // The level builder may leave the truck out: not a fault, the base just jumps.
    Log::Info("TruckManager: no truck is set; the base moves to the next tile at once");
  }
  StartCoroutine(Subscribe());
}

// After the end of the frame, so the row builder of a freshly loaded scene has registered.
Routine TruckManager::Subscribe() {
  co_await WaitForEndOfFrame{};
  if (subscribed_ || !isActiveAndEnabled()) co_return;
  if (LevelSpawnManager* row = LevelSpawnManager::instance.get()) {
    row->onNextTileActivate.Add(this, &TruckManager::SetupTruck);
    subscribed_ = true;
  }
}

void TruckManager::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (LevelSpawnManager* row = LevelSpawnManager::instance.get())
    row->onNextTileActivate.Remove(this, &TruckManager::SetupTruck);
}

void TruckManager::SetupTruck(TilesScript* /*newTileScript*/, TilesScript* /*oldTileScript*/) {
  LevelManager* level = LevelManager::instance.get();
  if (!level) return;
  // The drive along the old tile's path comes with the truck itself; without one
  // the base is unloaded on the new tile straight away.
  level->DeactivateBase();
  level->SetBaseParentOnCurrentTile();
}

}  // namespace fl

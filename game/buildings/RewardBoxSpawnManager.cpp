/*
 * Runs the drops from a timer and two flags. Update spawns a box once the game state allows it, no
 * box is out and the wait has passed; the box reports its end through BoxRemovedItself, which
 * clears the slot and restarts the wait. The game state arrives through a subscription made at the
 * end of the frame and undone on disable.
 */
#include "game/buildings/RewardBoxSpawnManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"

namespace fl {

void RewardBoxSpawnManager::Awake() {
  if (!ClaimSingleton(instance, this)) return;
  canSpawn = true;
  nextSpawnTime = static_cast<float>(Time::time) + TimeToSpawnNext;
}

void RewardBoxSpawnManager::OnEnable() { StartCoroutine(ConnectEvents()); }

Routine RewardBoxSpawnManager::ConnectEvents() {
  co_await WaitForEndOfFrame{};
  // Disabling and enabling again within a frame can leave two of these routines waiting; the
  // second finds stateSource_ set and does not subscribe twice.
  if (stateSource_ || !GameManager::instance) co_return;
  GameManager::instance->onGameStateChanged.Add(this, &RewardBoxSpawnManager::CheckCanSpawn);
  stateSource_ = GameManager::instance.get();
}

void RewardBoxSpawnManager::OnDisable() {
  // Unsubscribes from the manager that was actually joined, even if the shared instance has
  // changed since.
  if (GameManager* gm = stateSource_.get()) gm->onGameStateChanged.Remove(this, &RewardBoxSpawnManager::CheckCanSpawn);
  stateSource_ = nullptr;
}

void RewardBoxSpawnManager::CheckCanSpawn(GameStates newState) { canSpawn = newState == GameStates::Gameplay; }

void RewardBoxSpawnManager::Update() {
  // A box removed by anything but itself must not stop the drops.
  if (boxSpawned && !currentBoxTransform) BoxRemovedItself();
  // When a lost box was cleared just above, nextSpawnTime has moved a full wait ahead, so its
  // replacement does not drop in the same frame.
  if (canSpawn && !boxSpawned && Time::time > nextSpawnTime) SpawnRewardBox();
}

void RewardBoxSpawnManager::SpawnRewardBox() {
  if (currentBoxTransform) {
    LogInfo("RewardBox already exists");
    return;
  }
  // The drop time is left as it is, so a prefab assigned later drops on the next Update that
  // allows it.
  if (!rewardBox) return;
  const std::optional<Vector3> at = CalculateSpawnPosition();
  if (!at) {
    // Every draw fell near enemies: this drop is skipped, the next comes a full wait later.
    LogInfo("No free spot for a reward box; the drop is skipped");
    nextSpawnTime = static_cast<float>(Time::time) + TimeToSpawnNext;
    return;
  }
  GameObject* box = Instantiate(rewardBox, *at, Quaternion::identity());
  currentBoxTransform = box->transform();
  boxSpawned = true;
  ++dropped_;
}

std::optional<Vector3> RewardBoxSpawnManager::CalculateSpawnPosition() const {
  Vector3 tile;
  if (LevelSpawnManager::instance)
    if (TilesScript* current = LevelSpawnManager::instance->ShareCurrentTileScript())
      tile = current->transform()->position();
  for (int i = 0; i < kMaxDraws; ++i) {
    const float x = Random::Range(minX, maxX);
    const float z = Random::Range(minZ, maxZ);
    // With the default ranges, a tile at (100, 0, 50) gives x from 70 to 130 and z from 60 to 90;
    // the box then starts at height 5.
    const Vector3 ground(tile.x + x, tile.y, tile.z + z);
    // The check is made on the ground, where the box will land, not at the drop height. A layer
    // mask of 0 skips it, so the first draw is accepted.
    if (enemyLayer != 0 && Physics::CheckSphere(ground, kClearRadius, enemyLayer)) continue;
    LogInfo("Reward box drop point " + std::to_string(ground.x) + ", " + std::to_string(ground.z));
    return Vector3(ground.x, tile.y + boxSpawnHeight, ground.z);
  }
  return std::nullopt;
}

void RewardBoxSpawnManager::BoxRemovedItself() {
  currentBoxTransform = nullptr;
  boxSpawned = false;
  nextSpawnTime = static_cast<float>(Time::time) + TimeToSpawnNext;
}

}  // namespace fl

#pragma once
// Schedules the falling reward boxes of a level; the tile flow switches drops off
// with `canSpawn`.
#include "engine/core/GameObject.h"
#include "game/core/GameStates.h"

namespace fl {

struct Prefab;

class RewardBoxSpawnManager : public Behaviour {
 public:
  static inline Ref<RewardBoxSpawnManager> instance;

  const Prefab* rewardBox = nullptr;  // the falling box; while null no box drops
  float TimeToSpawnNext = 60.0f;      // seconds between a box's end and the next drop
  float boxSpawnHeight = 5.0f;
  uint32_t enemyLayer = 0;                            // spots near these colliders are refused
  float minZ = 10, maxZ = 40, minX = -30, maxX = 30;  // drop area, offsets from the current tile
  Ref<Transform> currentBoxTransform;
  float nextSpawnTime = 60.0f;  // game time of the next drop
  bool boxSpawned = false;
  bool canSpawn = true;

  void SpawnRewardBox();
  Vector3 CalculateSpawnPosition() const;
  void BoxRemovedItself();
  void CheckCanSpawn(GameStates newState);
  void SetSpawnStatus(bool newStatus) { canSpawn = newStatus; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Routine ConnectEvents();
  bool subscribed_ = false;
};

}  // namespace fl

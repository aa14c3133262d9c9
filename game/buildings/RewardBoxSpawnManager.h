#pragma once
// Drops a reward box at a random free spot of the current tile `TimeToSpawnNext`
// seconds after the level starts and after each box ends, while the game is in
// `Gameplay`. A drop finding no spot clear of enemies is skipped.
#include <optional>

#include "engine/core/GameObject.h"
#include "game/core/GameStates.h"

namespace fl {

class GameManager;
struct Prefab;

class RewardBoxSpawnManager : public Behaviour {
 public:
  static inline Ref<RewardBoxSpawnManager> instance;

  const Prefab* rewardBox = nullptr;                  // the falling box; while null no box drops
  float TimeToSpawnNext = 60.0f;                      // seconds between a box's end and the next drop
  float boxSpawnHeight = 5.0f;                        // drop height above the tile
  uint32_t enemyLayer = 0;                            // spots near these colliders are refused
  float minZ = 10, maxZ = 40, minX = -30, maxX = 30;  // drop area, offsets from the current tile
  Ref<Transform> currentBoxTransform;
  float nextSpawnTime = 60.0f;  // game time of the next drop
  bool boxSpawned = false;
  bool canSpawn = true;

  static constexpr int kMaxDraws = 30;           // spot draws per drop
  static constexpr float kClearRadius = 2.0f;    // a spot keeps this far from enemies
  int boxesDropped() const { return dropped_; }  // for summaries
  int boxesOpened() const { return opened_; }
  void CountOpenedBox() { ++opened_; }

  void SpawnRewardBox();
  // A free drop point (at the drop height), or nothing after kMaxDraws refused draws.
  std::optional<Vector3> CalculateSpawnPosition() const;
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
  Ref<GameManager> stateSource_;  // where CheckCanSpawn is subscribed; may be empty
  int dropped_ = 0;
  int opened_ = 0;
};

}  // namespace fl

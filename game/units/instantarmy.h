#pragma once
// A built barracks: produces a foot soldier every spawnInterval while the march
// line has room and no fight runs; starts 5 s after it is built.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

enum class GameStates;
class GameManager;
class LevelManager;
class MyGameEventsManager;

class instantarmy : public Behaviour {
 public:
  float spawnInterval = 2.5f;      // seconds between two soldiers
  bool canSpawnSoldier = true;     // cleared by a full line and by a fight start
  Ref<Transform> unitSpawnPoint;   // where soldiers appear; the barracks itself when empty
  bool gameOver = false;           // the game is over: no production for good
  bool spawnedCompletely = false;  // set 5 s after the barracks is created
  Ref<GameObject> army, g;         // not used
  float mytime = 1.0f;             // seconds to the next soldier
  std::vector<Ref<Behaviour>> armyctr, tanks;  // direct-steering controllers; not used

  static constexpr float kSetUpSeconds = 5.0f;

  void StopSoldierSpawning() { canSpawnSoldier = false; }
  void StartSoldierSpawning() { canSpawnSoldier = true; }
  void OnGameStateChanged(GameStates newState);

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  // Subscribes to whichever managers are registered and not yet subscribed; true when all are.
  bool Subscribe();
  Routine SubscribeWhenReady();
  Ref<MyGameEventsManager> hub_;  // the managers subscribed to, for removal
  Ref<LevelManager> level_;
  Ref<GameManager> gameManager_;
};

}  // namespace fl

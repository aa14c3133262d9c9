#pragma once
// Carries the base to the next tile when play moves on: the truck appears at the
// start of the captured tile's path under its own camera, the base is loaded
// (hidden), the truck drives the path, and at its end the base is set down on
// the new tile and the remaining allies are discarded. Without a truck, or on a
// tile whose path has fewer than two nodes, the base moves at once.
#include "engine/core/GameObject.h"

namespace fl {

class SplinePath;
class TilesScript;
class TweenPlayer;
struct Prefab;

class TruckManager : public Behaviour {
 public:
  static inline Ref<TruckManager> instance;

  Ref<GameObject> spawnedTruck;                 // the truck in the scene, reused every trip
  Ref<GameObject> TruckCamera;                  // virtual camera aimed at the truck
  const Prefab* truckSpawnParticles = nullptr;  // puff when the truck shows and hides; may be null
  float timeToReachNextBase = 0.3f;             // seconds of game time per path segment (> 0)
  float moveSpeed = 5.0f;                       // unused
  Vector3 destinationPosition;                  // unused
  Vector3 initialPosition;                      // the path's start, in the path's local space
  Ref<TweenPlayer> spawnAnimation;              // may be empty
  Ref<TweenPlayer> deactivateAnimation;         // may be empty
  bool truckMoving = false;
  Ref<SplinePath> truckPath;      // the path being driven
  float currentCurveRate = 0.0f;  // 0 .. nodeCount - 1 along the path

  static constexpr float kAppearSeconds = 2.0f;   // real time before the base is loaded
  static constexpr float kDepartSeconds = 0.5f;   // real time from loading to driving
  static constexpr float kArrivalSeconds = 1.0f;  // game time from the path's end to unloading
  int tripsDone() const { return trips_; }        // completed trips, for summaries

  // Handler of LevelSpawnManager.onNextTileActivate: the new tile, then the one just won.
  void SetupTruck(TilesScript* newTileScript, TilesScript* oldTileScript);
  // The start sequence (real-time waits).
  Routine ActivateTruck();
  // Shows or hides the truck and its camera together.
  void SetTruckStatus(bool truckStatus);
  // The end sequence: a second, then the base is set down on the new tile.
  Routine TruckDeativateAfterSomeTime();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Routine Subscribe();
  void Puff();
  void MoveBaseAtOnce();
  bool subscribed_ = false;
  bool warned_ = false;
  int trips_ = 0;
  Coroutine trip_;
};

}  // namespace fl

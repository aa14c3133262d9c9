/*
 * Runs a trip as two coroutines with per-frame driving between them. SetupTruck puts the truck
 * under the won tile's path and starts ActivateTruck, which ends by setting truckMoving; Update
 * then advances along the path and, at the last node, starts TruckDeativateAfterSomeTime, which
 * sets the base down. A new tile change can cut in at any stage, so it has to stop both the
 * coroutine and the driving. The trip and the immediate move both deactivate the base before
 * giving it its new parent.
 */
#include "game/buildings/TruckManager.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/spline/SplinePath.h"
#include "engine/tween/TweenPlayer.h"
#include "game/core/LevelManager.h"
#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"
#include "game/units/ArmySpawnManager.h"

namespace fl {

void TruckManager::Awake() { ClaimSingleton(instance, this); }

void TruckManager::Start() {
  if (!spawnedTruck && !warned_) {
    warned_ = true;
    // The level builder may leave the truck out: not a fault, the base just jumps.
    Log::Info("TruckManager: no truck is set; the base moves to the next tile at once");
  }
  SetTruckStatus(false);
}

void TruckManager::OnEnable() { StartCoroutine(Subscribe()); }

// After the end of the frame, so the row builder of a freshly loaded scene has registered.
Routine TruckManager::Subscribe() {
  co_await WaitForEndOfFrame{};
  // Quick toggling can leave two of these waiting, and only the first subscribes. A component
  // disabled during the wait must not subscribe either, because its OnDisable has already run.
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

void TruckManager::SetTruckStatus(bool truckStatus) {
  if (GameObject* truck = spawnedTruck.get()) truck->SetActive(truckStatus);
  if (GameObject* cam = TruckCamera.get()) cam->SetActive(truckStatus);
}

void TruckManager::Puff() {
  if (!truckSpawnParticles) return;
  if (GameObject* truck = spawnedTruck.get())
    Instantiate(truckSpawnParticles, truck->transform()->position(), Quaternion::identity());
}

void TruckManager::MoveBaseAtOnce() {
  LevelManager* level = LevelManager::instance.get();
  if (!level) return;
  level->DeactivateBase();
  level->SetBaseParentOnCurrentTile();
  ++trips_;
}

void TruckManager::SetupTruck(TilesScript* /*newTileScript*/, TilesScript* oldTileScript) {
  GameObject* truck = spawnedTruck.get();
  SplinePath* path = oldTileScript ? oldTileScript->ShareTruckPath() : nullptr;
  if (!truck) {
    MoveBaseAtOnce();
    return;
  }
  if (!path || path->nodeCount() < 2) {
    Log::Warning("TruckManager: tile \"" + (oldTileScript ? oldTileScript->gameObject()->name() : std::string("none")) +
                 "\" has no truck path of two or more nodes; the base moves at once");
    MoveBaseAtOnce();
    return;
  }
  // A trip still running from an earlier change ends here; the new one takes over.
  if (trip_) StopCoroutine(trip_);
  trip_ = {};
  // Stopping the coroutine is not enough: while this flag is set, Update would keep driving the
  // truck during the new start sequence.
  truckMoving = false;

  truckPath = path;
  // As a child of the path, the truck can take the path's local points and rotations directly as
  // its own local pose.
  truck->transform()->SetParent(path->transform(), true);
  initialPosition = path->GetLocalPoint(0.0f);
  truck->transform()->SetLocalRotation(path->GetLocalRotation(0.0f));
  currentCurveRate = 0.0f;
  // The routine runs up to its first wait inside this call, so initialPosition must already be
  // set.
  trip_ = StartCoroutine(ActivateTruck());
}

Routine TruckManager::ActivateTruck() {
  if (GameObject* truck = spawnedTruck.get()) truck->transform()->SetLocalPosition(initialPosition);
  // Only the camera comes on here. SetTruckStatus shows the truck itself kAppearSeconds later,
  // once the base has been deactivated.
  if (GameObject* cam = TruckCamera.get()) cam->SetActive(true);
  if (TweenPlayer* tween = spawnAnimation.get()) tween->Play();
  co_await WaitForSecondsRealtime{kAppearSeconds};
  Puff();
  if (LevelManager* level = LevelManager::instance.get()) level->DeactivateBase();
  SetTruckStatus(true);
  co_await WaitForSecondsRealtime{kDepartSeconds};
  truckMoving = true;
}

void TruckManager::Update() {
  if (!truckMoving) return;
  GameObject* truck = spawnedTruck.get();
  SplinePath* path = truckPath.get();
  if (!truck || !path) {
    truckMoving = false;
    return;
  }
  // One unit of the curve rate is one path segment. At 0.3 s per segment and a 0.03 s frame the
  // step is 0.1, so a path of 4 nodes, which ends at 3, takes about 0.9 s. A time of zero or less
  // gives a step so large that the drive ends in this frame.
  const float step = timeToReachNextBase > 0.0f ? Time::deltaTime / timeToReachNextBase : 1e9f;
  currentCurveRate += step;
  const float end = static_cast<float>(path->nodeCount() - 1);
  if (currentCurveRate >= end) {
    // Cleared first, so the next Update cannot start a second end sequence. The truck keeps the
    // pose of the previous frame while it waits.
    truckMoving = false;
    Puff();
    if (TweenPlayer* tween = deactivateAnimation.get()) tween->Play();
    trip_ = StartCoroutine(TruckDeativateAfterSomeTime());
    return;
  }
  truck->transform()->SetLocalPosition(path->GetLocalPoint(currentCurveRate));
  truck->transform()->SetLocalRotation(path->GetLocalRotation(currentCurveRate));
}

Routine TruckManager::TruckDeativateAfterSomeTime() {
  co_await WaitForSeconds{kArrivalSeconds};
  SetTruckStatus(false);
  Puff();
  // Takes the truck off the old tile's path, keeping its place in the world, so it no longer hangs
  // on that tile between trips.
  if (GameObject* truck = spawnedTruck.get()) truck->transform()->SetParent(transform(), true);
  if (LevelManager* level = LevelManager::instance.get()) level->SetBaseParentOnCurrentTile();
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get()) army->DiscardAllUnits();
  trip_ = {};
  // Reached only when the end sequence runs through; a trip cut short by a newer tile change is
  // not counted.
  ++trips_;
}

}  // namespace fl

#include "game/units/MarchLineManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/Tags.h"
#include "game/units/ArmySpawnManager.h"

namespace fl {

namespace {
void CollectWaitPoints(Transform* t, std::vector<Ref<Transform>>& out) {
  if (t->gameObject()->CompareTag(tags::kWaitPoint)) out.emplace_back(t);
  for (Transform* child : t->children()) CollectWaitPoints(child, out);
}
}  // namespace

void MarchLineManager::Awake() {
  if (!ClaimSingleton(instance, this)) return;
  waitPoints.clear();
  CollectWaitPoints(transform(), waitPoints);
  for (Ref<Transform>& p : waitPoints) p->gameObject()->SetActive(false);
  // Buildings enabled in the same frame ask whether the line is full before our
  // Start runs: the capacity must already be known then.
  UpdateWaitPoints();
}

void MarchLineManager::Start() { UpdateWaitPoints(); }

// The army spawner may be created after the line in the same scene: then the
// subscription waits for the end of the frame.
void MarchLineManager::OnEnable() {
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get()) {
    army->onDiscardingAllAllies.Add(this, &MarchLineManager::ClearMarchLine);
    subscribed_ = true;
  } else {
    StartCoroutine(SubscribeWhenReady());
  }
}

Routine MarchLineManager::SubscribeWhenReady() {
  co_await WaitForEndOfFrame{};
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get(); army && !subscribed_) {
    army->onDiscardingAllAllies.Add(this, &MarchLineManager::ClearMarchLine);
    subscribed_ = true;
  }
}

void MarchLineManager::OnDisable() {
  if (!subscribed_) return;
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get())
    army->onDiscardingAllAllies.Remove(this, &MarchLineManager::ClearMarchLine);
  subscribed_ = false;
}

// 8 points at soldier level 0 and 2 more per level, at most 40; points once shown stay.
void MarchLineManager::UpdateWaitPoints() {
  const int n = pointsPerLevel * save::Get(save::kSolidLevel) + startingPoints;
  activatedDotNumber = std::min(n, kMaxWaitPoints);
  const int shown = std::min(activatedDotNumber, static_cast<int>(waitPoints.size()));
  for (int i = 0; i < shown; ++i)
    if (Transform* p = waitPoints[static_cast<size_t>(i)].get()) p->gameObject()->SetActive(true);
  if (Transform* bg = waitAreaBackground.get()) {
    Vector3 s = bg->localScale();
    s.y = static_cast<float>(activatedDotNumber / 5) * 0.13f + 0.13f;
    bg->SetLocalScale(s);
  }
}

Transform* MarchLineManager::GiveNextWaitPointTransform() {
  if (occupiedDotNumber < 0 || occupiedDotNumber >= static_cast<int>(waitPoints.size())) return nullptr;
  Transform* point = waitPoints[static_cast<size_t>(occupiedDotNumber)].get();
  occupiedDotNumber += 1;
  if (occupiedDotNumber >= activatedDotNumber)
    if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateMarchLineFull();
  return point;
}

Vector3 MarchLineManager::GiveNextWaitPoint() {
  Transform* p = GiveNextWaitPointTransform();
  return p ? p->position() : Vector3();
}

}  // namespace fl

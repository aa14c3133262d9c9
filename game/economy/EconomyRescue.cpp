#include "game/economy/EconomyRescue.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/Tags.h"
#include "game/economy/LevelBasedFreeUnlock.h"
#include "game/economy/instantbox.h"
#include "game/presentation/SoundManager.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/instantarmy.h"
#include "game/units/tankinstant.h"

namespace fl {

namespace {

// A barracks or a tank factory: something that trains allies once it stands.
bool TrainsAllies(const GameObject* building) {
  return building &&
         (building->GetComponentInChildren<instantarmy>(true) || building->GetComponentInChildren<tankinstant>(true));
}

// A silver coin carried by the figure or lying anywhere; coins flying into a pay spot are spent.
bool AnySilverLeft() {
  for (const GameObject* coin : GameObject::TaggedObjects(tags::kSilverCoin)) {
    if (coin->freed() || coin->IsDestroyPending() || !coin->activeInHierarchy()) continue;
    const Transform* parent = coin->transform()->parent();
    if (parent && parent->gameObject()->CompareTag(tags::kCoinTarget)) continue;
    return true;
  }
  return false;
}

bool OpensFreeNow(const instantbox* box) {
  const auto* free = box->GetComponent<LevelBasedFreeUnlock>();
  if (!free) return false;
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : 0;
  return free->requiredLevel == level;
}

bool ArmyBuildingStands() { return FindObjectOfType<instantarmy>() || FindObjectOfType<tankinstant>(); }

}  // namespace

int EconomyRescue::CoinsNeeded() {
  if (GameManager* gm = GameManager::instance.get(); gm && gm->currentGameState != GameStates::Gameplay) return 0;
  if (LevelManager* level = LevelManager::instance.get(); level && level->isInFight) return 0;
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get(); army && army->currentSpawnNumber > 0) return 0;
  // A barracks or factory standing trains the next army by itself.
  if (ArmyBuildingStands()) return 0;
  if (AnySilverLeft()) return 0;
  int cheapest = INT_MAX;
  boxes_.clear();
  FindObjectsOfType<instantbox>(boxes_);
  for (instantbox* box : boxes_) {
    if (box->gameObject()->IsDestroyPending() || !TrainsAllies(box->gm.get())) continue;
    // A box that opens for free, or one paid up and opening this frame, is a way out.
    if (OpensFreeNow(box) || box->numbercointag <= 0) return 0;
    if (box->numbercointag < cheapest) cheapest = box->numbercointag;
  }
  return cheapest == INT_MAX ? 0 : cheapest;
}

void EconomyRescue::Update() {
  if (Time::time < nextLook_) return;
  nextLook_ = Time::time + checkInterval;
  // The notice asked for an army building; once one stands it has been followed.
  if (noticeShown_ && ArmyBuildingStands()) {
    noticeShown_ = false;
    if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateObjectiveDeativation();
  }
  const int need = CoinsNeeded();
  if (need <= 0) {
    stuckSince_ = -1.0;
    served_ = false;
    return;
  }
  if (stuckSince_ < 0.0) stuckSince_ = Time::time;
  if (served_ || Time::time - stuckSince_ < stuckSeconds) return;
  served_ = true;
  LayCoins(need);
}

void EconomyRescue::LayCoins(int count) {
  if (!coinTemplate || count <= 0) return;
  const Transform* base = baseRoot ? baseRoot.get() : transform();
  const Vector3 centre = base->position() + arcCentre;
  for (int i = 0; i < count; ++i) {
    // A shallow arc facing the figure's side of the base, like the coins of a level start.
    const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * arcSpacing;
    Instantiate(coinTemplate, centre + Vector3(x, arcHeight, -arcBend * x * x), Quaternion::identity(),
                coinParent.get());
  }
  rescues_ += 1;
  coinsLaid_ += count;
  LogInfo("Economy rescue: laid " + std::to_string(count) +
          " silver coins by the base, the price still asked by the cheapest lot that trains allies");
  if (!sound.empty())
    if (SoundManager* s = SoundManager::instance.get()) s->Play(sound);
  if (!notice.empty())
    if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) {
      hub->ActivateObjectiveChanged(notice);
      noticeShown_ = true;
    }
}

}  // namespace fl

/*
 * Produces one tank per peace period from a built factory. Two flags steer it: canSpawn opens
 * production after the warm-up or a fight's end, and onetime closes it once a tank was ordered. A
 * fight's start clears both, so the next fight's end allows exactly one more.
 */
#include "game/units/tankinstant.h"

#include "game/core/LevelManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/materailctr.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/ai/StateController.h"
#include "game/units/tankctr.h"

namespace fl {

void tankinstant::Start() {
  if (SoundManager* sound = SoundManager::instance.get()) sound->Play("tent");
  UiManager* ui = UiManager::instance.get();
  if (ui && ui->allmaterial) transform()->SetParent(ui->allmaterial->transform());
}

void tankinstant::OnEnable() {
  if (LevelManager::instance) {
    LevelManager::instance->onFightStart.Add(this, &tankinstant::DisableSpawning);
    LevelManager::instance->onFightOver.Add(this, &tankinstant::EnableSpawning);
    subscribed_ = true;
  } else {
    // The level manager may not be registered yet when this is enabled, so the subscription is
    // tried once more at the end of the frame.
    StartCoroutine(SubscribeWhenReady());
  }
  UiManager* ui = UiManager::instance.get();
  // A factory enabled during a fight gets no warm-up; the fight's end event opens its production
  // instead.
  if (!ui || !ui->fight) {
    StartCoroutine(WarmUp());
    onetime = false;
  }
}

Routine tankinstant::SubscribeWhenReady() {
  co_await WaitForEndOfFrame{};
  if (LevelManager::instance && !subscribed_) {
    LevelManager::instance->onFightStart.Add(this, &tankinstant::DisableSpawning);
    LevelManager::instance->onFightOver.Add(this, &tankinstant::EnableSpawning);
    subscribed_ = true;
  }
}

Routine tankinstant::WarmUp() {
  co_await WaitForSeconds{kWarmUpSeconds};
  canSpawn = true;
}

void tankinstant::OnDisable() {
  // Handlers are removed only if they were added, and clearing the flag lets a later OnEnable
  // start afresh.
  if (!subscribed_) return;
  if (LevelManager::instance) {
    LevelManager::instance->onFightStart.Remove(this, &tankinstant::DisableSpawning);
    LevelManager::instance->onFightOver.Remove(this, &tankinstant::EnableSpawning);
  }
  subscribed_ = false;
}

// One tank per peace period; it drives to its marching spot and waits there.
void tankinstant::Update() {
  if (!canSpawn || onetime) return;
  if (UiManager* ui = UiManager::instance.get(); ui && ui->flagdown) return;
  ArmySpawnManager* army = ArmySpawnManager::instance.get();
  if (!army) return;
  // Set before the spawn call, so a null result also uses up this period's tank. The returns above
  // leave it unset, and the next frame tries again.
  onetime = true;
  GameObject* unit = army->SpawnTank(0, spawnPos ? spawnPos->position() : transform()->position());
  if (!unit) return;
  Transform* spot = marchingPosition.get();
  // The spawned unit may carry either controller, and each takes its waiting spot differently:
  // tankctr copies a position and keeps its own without a spot, StateController is given the
  // transform itself.
  if (auto* older = unit->GetComponent<tankctr>()) {
    if (spot) older->marchingPosition = spot->position();
  } else if (auto* sc = unit->GetComponent<StateController>()) {
    sc->SetIntialPosition(spot, Vector3());
    sc->currentTarget = spot;
  }
}

}  // namespace fl

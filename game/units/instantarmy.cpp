/*
 * Requests a unit from ArmySpawnManager at a steady interval. Update does so only when set-up is
 * complete, spawning is allowed and the game is not over; timers and manager events switch these
 * flags. OnEnable subscribes to the managers and OnDisable undoes it, both working on the
 * references kept in hub_, level_ and gameManager_.
 */
#include "game/units/instantarmy.h"

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/materailctr.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/MarchLineManager.h"

namespace fl {

void instantarmy::Start() {
  UiManager* ui = UiManager::instance.get();
  if (ui && ui->allmaterial) transform()->SetParent(ui->allmaterial->transform());
  if (SoundManager* sound = SoundManager::instance.get()) sound->Play("tent");
  if (ui && save::Get(save::kOlderLevel) == 0 && !ui->tentg) ui->tentg = true;
  // Holds back the countdown in Update until the set-up time has passed.
  Invoke([this] { spawnedCompletely = true; }, kSetUpSeconds);
}

// Managers of a freshly loaded scene may register after the barracks: what is
// missing now is subscribed at the end of the frame.
void instantarmy::OnEnable() {
  if (!Subscribe()) StartCoroutine(SubscribeWhenReady());
  MarchLineManager* line = MarchLineManager::instance.get();
  LevelManager* level = LevelManager::instance.get();
  // A line that filled or a fight that began before the subscription raised its event unheard, so
  // the present state is read as well.
  if ((line && line->IsMarchLineFull()) || (level && level->isInFight)) canSpawnSoldier = false;
}

// May be called repeatedly: a manager already held is skipped, so no handler is added twice.
// Returns true once all three are held.
bool instantarmy::Subscribe() {
  if (!hub_ && MyGameEventsManager::instance) {
    hub_ = MyGameEventsManager::instance.get();
    hub_->onMarchLineFull.Add(this, &instantarmy::StopSoldierSpawning);
  }
  if (!level_ && LevelManager::instance) {
    level_ = LevelManager::instance.get();
    level_->onFightStart.Add(this, &instantarmy::StopSoldierSpawning);
    level_->onFightOver.Add(this, &instantarmy::StartSoldierSpawning);
  }
  if (!gameManager_ && GameManager::instance) {
    gameManager_ = GameManager::instance.get();
    gameManager_->onGameStateChanged.Add(this, &instantarmy::OnGameStateChanged);
  }
  return hub_ && level_ && gameManager_;
}

Routine instantarmy::SubscribeWhenReady() {
  // One retry only; a manager still absent after it is tried again at the next OnEnable.
  co_await WaitForEndOfFrame{};
  Subscribe();
}

void instantarmy::OnDisable() {
  // Works on the managers kept at subscription, since the current instances may be different ones
  // by now. Clearing the references lets the next OnEnable subscribe afresh.
  if (MyGameEventsManager* hub = hub_.get()) hub->onMarchLineFull.Remove(this, &instantarmy::StopSoldierSpawning);
  if (LevelManager* level = level_.get()) {
    level->onFightStart.Remove(this, &instantarmy::StopSoldierSpawning);
    level->onFightOver.Remove(this, &instantarmy::StartSoldierSpawning);
  }
  if (GameManager* gm = gameManager_.get()) gm->onGameStateChanged.Remove(this, &instantarmy::OnGameStateChanged);
  hub_ = nullptr;
  level_ = nullptr;
  gameManager_ = nullptr;
}

void instantarmy::OnGameStateChanged(GameStates newState) {
  if (newState == GameStates::GameOver) gameOver = true;
}

// The countdown restarts even when the line is full; that turn is skipped.
void instantarmy::Update() {
  // The countdown stands still while any of these holds. If 0.2 seconds were left when spawning
  // stopped, the next turn comes 0.2 seconds after it resumes.
  if (gameOver || !spawnedCompletely || !canSpawnSoldier) return;
  mytime -= Time::deltaTime;
  if (mytime > 0.0f) return;
  // Set, not added to, so the overshoot of a long frame is dropped and a frame requests one unit
  // at most.
  mytime = spawnInterval;
  if (MarchLineManager* line = MarchLineManager::instance.get(); line && line->IsMarchLineFull()) return;
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get())
    army->SpawnArmy(0, unitSpawnPoint ? unitSpawnPoint->position() : transform()->position());
}

}  // namespace fl

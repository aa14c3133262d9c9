#include "game/core/DevFight.h"

#include "game/level/LevelSpawnManager.h"
#include "game/level/TilesScript.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoadManager.h"
#include "game/economy/LevelBasedFreeUnlock.h"
#include "game/economy/instantbox.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/ArmySpawnManager.h"

namespace fl {

// The managers register in their Awake, possibly after this component, and the
// game manager may be missing in a bare scene: each list is joined once its
// manager is there. The fight needs the army and enemy managers.
void DevFight::Subscribe() {
  if (!subscribed_ && EnemySpawnManager::instance && ArmySpawnManager::instance) {
    EnemySpawnManager::instance->onTileWon.Add(this, &DevFight::OnTileWon);
    ArmySpawnManager::instance->onSoldierSpawn.Add(this, &DevFight::OnAllySpawned);
    ArmySpawnManager::instance->onTankSpawn.Add(this, &DevFight::OnAllySpawned);
    subscribed_ = true;
  }
  if (!stateSubscribed_ && GameManager::instance) {
    GameManager::instance->onGameStateChanged.Add(this, &DevFight::OnGameStateChanged);
    stateSubscribed_ = true;
  }
}

void DevFight::OnDisable() {
  if (subscribed_) {
    if (EnemySpawnManager::instance) EnemySpawnManager::instance->onTileWon.Remove(this, &DevFight::OnTileWon);
    if (ArmySpawnManager::instance) {
      ArmySpawnManager::instance->onSoldierSpawn.Remove(this, &DevFight::OnAllySpawned);
      ArmySpawnManager::instance->onTankSpawn.Remove(this, &DevFight::OnAllySpawned);
    }
  }
  if (stateSubscribed_ && GameManager::instance)
    GameManager::instance->onGameStateChanged.Remove(this, &DevFight::OnGameStateChanged);
  subscribed_ = stateSubscribed_ = false;
}

// The free unlocks of this level, opened as the figure walking onto them would.
void DevFight::OpenFreeBoxes() {
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : 0;
  for (LevelBasedFreeUnlock* free : FindObjectsOfType<LevelBasedFreeUnlock>())
    if (free->requiredLevel == level)
      if (auto* box = free->GetComponent<instantbox>()) box->instantobject = true;
}

void DevFight::Update() {
  Subscribe();
  if (finished || !subscribed_ || !LevelManager::instance) return;
  if (!boxesOpened_) {
    boxesOpened_ = true;
    OpenFreeBoxes();
  }
  LevelManager* level = LevelManager::instance.get();
  const int alive = ArmySpawnManager::instance->ShareSpawnNumber();
  if (level->isInFight || alive < minimumAllies) return;
  if (!fightStarted) {
    fightStarted = true;
    alliesAtStart = alive;
    fightStartTime = Time::time;
  }
  level->StartFight();
  WatchTheBattle(level);
}

// The look camera over the ground between the base and the enemy zones, as a
// player dragging the view would, so a developer (or a screenshot) sees the fight.
void DevFight::WatchTheBattle(LevelManager* level) {
  LevelSpawnManager* row = LevelSpawnManager::instance.get();
  TilesScript* tile = row ? row->ShareCurrentTileScript() : nullptr;
  Transform* target = level->lookCamTarget.get();
  if (!tile || !tile->enemySpawnPoint || !target) return;
  level->SetLookCamera(true);
  Vector3 zone = tile->enemySpawnPoint->position();
  if (EnemySpawnManager* enemies = EnemySpawnManager::instance.get())
    if (!enemies->spawnedEnemyZones.empty()) zone = enemies->ShareNearestEnemyZone(tile->basePosition->position());
  // A little short of the zone, so the allies closing in are in the picture too.
  target->SetPosition(Vector3::Lerp(tile->basePosition->position(), zone, 0.8f));
}

void DevFight::OnAllySpawned(Transform* /*unit*/) {
  if (fightStarted) ++alliesSpawned;
}

void DevFight::OnTileWon() { Finish("tile won"); }

void DevFight::OnGameStateChanged(GameStates newState) {
  if (newState == GameStates::GameOver) Finish("game over");
}

void DevFight::Finish(const char* outcome) {
  if (finished) return;
  finished = true;
  const int alive = ArmySpawnManager::instance ? ArmySpawnManager::instance->ShareSpawnNumber() : 0;
  alliesLost = fightStarted ? alliesAtStart + alliesSpawned - alive : 0;
  const int kills = EnemySpawnManager::instance ? EnemySpawnManager::instance->ShareNumberOfEnemiesKilled() : 0;
  char line[160];
  std::snprintf(line, sizeof line, "%s: kills %d, allies lost %d, game seconds %.1f", outcome, kills, alliesLost,
                Time::time);
  summary = line;
  std::printf("%s\n", line);
  std::fflush(stdout);
  if (quitWhenDone) Engine::Get().Quit();
}

}  // namespace fl

/*
 * Runs the game's top-level state machine and carries out what entering each state means: scene
 * loads, screens, sounds and stopping the units. ChangeGameState stores the new state, tells the
 * listeners, then runs the state's handler once with stateChangedNow set. Update calls the same
 * handler every frame, but with the flag cleared it returns at its first line. Other managers are
 * reached through their instances and skipped when absent.
 */
#include "game/core/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/Device.h"
#include "game/core/GameSettings.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneNames.h"
#include "game/level/EnemySpawnManager.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/units/ArmySpawnManager.h"

namespace fl {

void GameManager::Awake() { ClaimSingleton(instance, this); }

void GameManager::Start() {
  if (LevelLoadManager* llm = LevelLoadManager::instance.get()) llm->LoadCurrentLevelIndex();
  // The field already holds MainMenu, but going through the change raises the callback and loads
  // the menu scene. The level index is read first, so listeners find the stored value.
  ChangeGameState(GameStates::MainMenu);
}

void GameManager::Update() { ExecuteState(currentGameState); }

// There is no check for an equal state: changing from Gameplay to Gameplay runs the entry effects
// again and so reloads the gameplay scene.
void GameManager::ChangeGameState(GameStates newState) {
  previousGameState = currentGameState;
  currentGameState = newState;
  // Raising an empty list does nothing, but still shows in the trace.
  onGameStateChanged.Invoke(newState);
  if (SoundManager* sm = SoundManager::instance.get()) sm->RefreshMusic();
  // Set after the callback and right before the handler, since the handlers do nothing without it.
  stateChangedNow = true;
  ExecuteState(currentGameState);
}

void GameManager::ExecuteState(GameStates state) {
  switch (state) {
    case GameStates::MainMenu: MainMenuState(); break;
    case GameStates::Gameplay: GamePlayState(); break;
    case GameStates::GameOver: GameOverState(); break;
    case GameStates::GameSuccess: GameSuccessState(); break;
  }
  // Cleared after the handler has run; otherwise Update would repeat the entry effects, scene load
  // included, on every frame.
  stateChangedNow = false;
}

void GameManager::MainMenuState() {
  if (!stateChangedNow) return;
  if (LevelLoadManager* llm = LevelLoadManager::instance.get()) llm->ActivateScene(scenes::kMainMenuIndex);
  if (BackgroundSoundManager* bg = BackgroundSoundManager::instance.get()) bg->PlayBackgroundMusic("MainMenu");
}

void GameManager::GamePlayState() {
  if (!stateChangedNow) return;
  if (LevelLoadManager* llm = LevelLoadManager::instance.get()) llm->ActivateScene(scenes::kGameplayIndex);
}

void GameManager::GameOverState() {
  if (!stateChangedNow) return;
  if (UIManager* ui = UIManager::instance.get()) ui->ActivateScreen(0);
  if (SoundManager* sm = SoundManager::instance.get()) {
    sm->Play("hurt");
    sm->Play("lose");
  }
  if (ArmySpawnManager* army = ArmySpawnManager::instance.get()) army->KillAllAllies();
  if (EnemySpawnManager* enemies = EnemySpawnManager::instance.get()) enemies->SetAllEnemiesShootingStatus(false);
  if (BackgroundSoundManager* bg = BackgroundSoundManager::instance.get()) bg->PlayBackgroundMusic("Lose");
}

void GameManager::GameSuccessState() {
  if (!stateChangedNow) return;
  if (UIManager* ui = UIManager::instance.get()) ui->ActivateScreen(4);
  if (BackgroundSoundManager* bg = BackgroundSoundManager::instance.get()) bg->PlayBackgroundMusic("Win");
}

void GameManager::PauseGame() {
  Time::timeScale = 0.0f;
  if (SoundManager* sm = SoundManager::instance.get()) sm->MuteAllSoundsTemporary();
}

void GameManager::ResumeGame() {
  Time::timeScale = 1.0f;
  if (SoundManager* sm = SoundManager::instance.get()) sm->UnmuteAllSoundsTemporary();
}

// Reads only the device's reachability and sends no request, so it answers at once.
bool GameManager::IsInternetConnected() const {
  return Device::internetReachability() != NetworkReachability::NotReachable;
}

// The callback is taken by value, so it lives in the coroutine across the wait. Every result other
// than Success is passed on as false, and an empty callback is allowed.
Routine GameManager::CheckInternetConnection(std::function<void(bool)> callback) {
  WebRequest request = WebRequest::Get(GameSettings::internetProbeUrl());
  request.timeout = 10;
  co_await request.SendWebRequest();
  bool ok = request.result() == WebRequestResult::Success;
  Log::Info(ok ? "Success" : "Error");
  if (callback) callback(ok);
}

void GameManager::DisableRateUsButton() { save::Set(save::kDisableRateUs, 1); }

}  // namespace fl

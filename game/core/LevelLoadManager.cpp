/*
 * Tracks the index of the level to play, mirrors it in the player preferences, and switches
 * scenes. With a loading overlay, ActivateScene shows it and leaves the load to a coroutine one
 * second later; without one the scene loads at once. The level getters go through LevelAt, which
 * keeps the index inside the list.
 */
#include "game/core/LevelLoadManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/LoadingScreenNew.h"
#include "game/level/SO_Level.h"

namespace fl {

void LevelLoadManager::Awake() { ClaimSingleton(instance, this); }

void LevelLoadManager::ActivateScene(int sceneIndex) {
  if (LoadingScreenNew* overlay = LoadingScreenNew::instance.get()) {
    overlay->TriggerLoading();
    // Stays true until the coroutine is about to load, so others can tell that a scene change is
    // under way.
    sceneLoadPending = true;
    StartCoroutine(LoadSceneWithWait(1.0f, sceneIndex));
  } else {
    SceneManager::LoadScene(sceneIndex);
  }
}

Routine LevelLoadManager::LoadSceneWithWait(float waitTime, int sceneIndex) {
  co_await WaitForSeconds{waitTime};
  sceneLoadPending = false;
  SceneManager::LoadScene(sceneIndex);
  if (LoadingScreenNew* overlay = LoadingScreenNew::instance.get()) overlay->ReleaseTouches();
}

// On a first run the key is missing, so index 0 is both used and stored.
void LevelLoadManager::LoadCurrentLevelIndex() {
  if (!PlayerPrefs::HasKey(currentLevelKey)) {
    currentLevelIndex = 0;
    PlayerPrefs::SetInt(currentLevelKey, 0);
  } else {
    currentLevelIndex = PlayerPrefs::GetInt(currentLevelKey);
  }
}

void LevelLoadManager::SaveCurrentLevelIndex() { PlayerPrefs::SetInt(currentLevelKey, currentLevelIndex); }

void LevelLoadManager::ResetLevels() {
  currentLevelIndex = 0;
  PlayerPrefs::DeleteKey(currentLevelKey);
}

// The new index is saved only while it is inside the list. With 3 levels, going from 2 to 3 raises
// onGameComplete and leaves 2 stored, so the next load returns to the last level.
void LevelLoadManager::IncrementCurrentLevelIndex() {
  ++currentLevelIndex;
  if (currentLevelIndex < static_cast<int>(levels.size())) {
    SaveCurrentLevelIndex();
  } else {
    Log::Info("Reached end");
    onGameComplete.Invoke();
  }
}

// Clamps to the list: with 5 levels, index 5 gives entry 4 and -1 gives entry 0. Null comes back
// only for an empty list or a null entry.
const SO_Level* LevelLoadManager::LevelAt(int index) const {
  if (levels.empty()) return nullptr;
  if (index < 0) index = 0;
  if (index >= static_cast<int>(levels.size())) index = static_cast<int>(levels.size()) - 1;
  return levels[static_cast<size_t>(index)];
}

const SO_Level* LevelLoadManager::ShareCurrentLevel() const { return LevelAt(currentLevelIndex); }

std::string LevelLoadManager::ShareCurrentLevelName() const {
  const SO_Level* l = ShareCurrentLevel();
  return l ? l->levelName : std::string();
}

int LevelLoadManager::ShareCurrentLevelId() const {
  const SO_Level* l = ShareCurrentLevel();
  return l ? l->levelId : 0;
}

std::string LevelLoadManager::ShareRequiredLevelName(int index) const {
  const SO_Level* l = LevelAt(index);
  return l ? l->levelName : std::string();
}

}  // namespace fl

#pragma once
// Keeps the list of levels with the index of the level to play next, and loads
// scenes behind the loading overlay.
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"
#include "game/core/SaveKeys.h"

namespace fl {

struct SO_Level;

class LevelLoadManager : public Behaviour {
 public:
  static inline Ref<LevelLoadManager> instance;

  const std::string currentLevelKey = std::string(save::kCurrentLevelIndex.name);
  // Every level in play order; entry k is level number k + 1. Never empty in a real scene.
  std::vector<const SO_Level*> levels;
  // Zero-based index into `levels` of the level to play next. Equals levels.size()
  // in memory after the last level was won.
  int currentLevelIndex = 0;
  bool sceneLoadPending = false;  // a scene change waits behind the loading overlay
  Callback<> onGameComplete{"onGameComplete"};

  void ActivateScene(int sceneIndex);
  Routine LoadSceneWithWait(float waitTime, int sceneIndex);

  void LoadCurrentLevelIndex();
  void SaveCurrentLevelIndex();
  void ResetLevels();
  void IncrementCurrentLevelIndex();

  // The level lookups keep the index inside the list: after the last level was won
  // the in-memory index is one past the end, and the last level is replayed.
  const SO_Level* ShareCurrentLevel() const;
  std::string ShareCurrentLevelName() const;
  int ShareCurrentLevelId() const;
  std::string ShareRequiredLevelName(int index) const;
  int ShareCurrentLevelIndex() const { return currentLevelIndex; }

 protected:
  void Awake() override;

 private:
  const SO_Level* LevelAt(int index) const;
};

}  // namespace fl

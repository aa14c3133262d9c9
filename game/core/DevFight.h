#pragma once
// Developer run: opens the level's free unlock boxes (the first barracks), starts
// the fight on the current tile as soon as allies exist,
// then prints one summary line (tile won or game over) and asks the engine to quit.
#include <string>

#include "engine/core/GameObject.h"
#include "game/core/GameStates.h"

namespace fl {

class LevelManager;

class DevFight : public Behaviour {
 public:
  bool fightStarted = false;    // StartFight has been asked for
  bool finished = false;        // the summary line has been printed
  int alliesAtStart = 0;        // allies alive when the fight started
  int alliesLost = 0;           // allies that died since the fight started
  double fightStartTime = 0.0;  // game time of the fight start
  std::string summary;          // the printed line; empty until the end
  bool quitWhenDone = true;     // ask the engine to quit after the summary
  int minimumAllies = 1;        // allies alive before a fight is started (again after a lost one)
  int alliesSpawned = 0;        // allies produced since the first fight started

  void OnTileWon();
  void OnGameStateChanged(GameStates newState);
  void OnAllySpawned(Transform* unit);

 protected:
  void OnDisable() override;
  void Update() override;

 private:
  void WatchTheBattle(LevelManager* level);
  void OpenFreeBoxes();
  void Subscribe();
  void Finish(const char* outcome);
  bool subscribed_ = false;       // tile won and ally spawns
  bool stateSubscribed_ = false;  // game state changes
  bool boxesOpened_ = false;      // the level's free unlock boxes were opened
};

}  // namespace fl

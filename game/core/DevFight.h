#pragma once
// Developer run: starts the fight on the current tile as soon as allies exist,
// then prints one summary line (tile won or game over) and asks the engine to quit.
#include <string>

#include "engine/core/GameObject.h"
#include "game/core/GameStates.h"

namespace fl {

class DevFight : public Behaviour {
 public:
  bool fightStarted = false;    // StartFight has been asked for
  bool finished = false;        // the summary line has been printed
  int alliesAtStart = 0;        // allies alive when the fight started
  int alliesLost = 0;           // allies that died since the fight started
  double fightStartTime = 0.0;  // game time of the fight start
  std::string summary;          // the printed line; empty until the end
  bool quitWhenDone = true;     // ask the engine to quit after the summary

  void OnTileWon();
  void OnGameStateChanged(GameStates newState);
  void OnAllyLost(Transform* unit);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Finish(std::string line);
  bool subscribed_ = false;
};

}  // namespace fl

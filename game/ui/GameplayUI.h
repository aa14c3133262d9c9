#pragma once
// The gameplay HUD: the carried silver and gold counts, and the buttons that leave
// for the menu or go on to the next level.
#include "engine/core/GameObject.h"

namespace fl {

class MyGameEventsManager;
class Text;

class GameplayUI : public Behaviour {
 public:
  Ref<Text> silverCoinText;     // may be empty
  Ref<Text> goldCoinText;       // may be empty
  Ref<Text> flagText;           // not used
  Ref<GameObject> fightButton;  // hidden once pressed; may be empty

  // Subscribing waits this long after every enable; changes raised meanwhile are not shown.
  static constexpr float kSubscribeDelay = 0.2f;  // seconds of game time

  void UpdateSilverCoinText(int coinAmount);
  void UpdateGoldCoinText(int coinAmount);
  // The fight button: starts the level's fight and hides the button.
  void StartFight();
  void LoadMainMenu();
  void LoadNextLevel();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ConnectEvents();
  Ref<MyGameEventsManager> hub_;  // where the handlers were subscribed; may be empty
  Coroutine connecting_;          // the pending subscription; stopped when disabled
};

// Marks the second HUD panel; no behaviour.
class GameplayUI1 : public Behaviour {};

}  // namespace fl

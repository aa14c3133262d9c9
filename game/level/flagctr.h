#pragma once
// The flag of the older level content: it counts once its enemy siblings are gone
// and the figure touches it; by the older level counter "level" against the
// flags already taken it either moves the base on to the next group or wins the level.
#include "engine/core/GameObject.h"

namespace fl {

class Collider;

class flagctr : public Behaviour {
 public:
  bool flago = false;  // the flag has been touched; set once

  // Capture of an intermediate flag: cloth turns, the base moves to it, the flag goes away.
  Routine flagupdown();
  // Capture of the level's final flag: win effect, then "level" + 1 and the won state.
  Routine falgwin();
  // Bound in the editor only: logs "win", raises "level" and clicks.
  void wingm();

  void OnTriggerEnter(Collider* other) override;

 protected:
  void Update() override;

 private:
  bool IsLastInGroup() const;
  void TurnGreen();
  void RaiseFlagLevel();
  void PlayFlagAnimation();
};

}  // namespace fl

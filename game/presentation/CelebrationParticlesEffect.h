#pragma once
// Effects shown when a level is won: its direct children stay hidden until the
// game state changes to GameSuccess, then stay shown.
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/core/GameStates.h"

namespace fl {

class CelebrationParticlesEffect : public Behaviour {
 public:
  void AtLevelWon(GameStates state);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine SubscribeAtFrameEnd();
  bool subscribed_ = false;
};

}  // namespace fl

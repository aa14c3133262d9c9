#pragma once
// Advances every enabled animator once per frame, after the behaviours' Update:
// game-time animators by the frame's deltaTime, unscaled ones by the real step.
#include <vector>

#include "engine/core/Engine.h"

namespace fl {

class Animator;

class AnimationSystem : public EngineModule {
 public:
  int order() const override { return 10; }  // after tweens, so a tweened model root is posed on top
  void OnUpdate(float dt) override;

  void Register(Animator* a);
  void Unregister(Animator* a);
  int count() const;

 private:
  std::vector<Animator*> animators_;  // enabled ones; nulled when removed mid-update
  bool updating_ = false;
  bool dirty_ = false;
};

}  // namespace fl

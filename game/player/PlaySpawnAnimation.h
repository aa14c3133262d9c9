#pragma once
// Stages the base's appearance when it is first shown: its spawn tween, and on
// the first level (with the firsttags marker) a guided introduction: a look at
// the base, the figure placed, confetti, then the arrow to the battle tile. The
// sequence waits in real time, so it runs on under a pause.
#include "engine/core/GameObject.h"

namespace fl {

class SpawnCelebrationParticles;
class TweenPlayer;

class PlaySpawnAnimation : public Behaviour {
 public:
  Ref<TweenPlayer> spawnAnimation;                 // looked up among the children when not set; may stay empty
  Ref<Transform> nextObjectiveTransform;           // the battle tile the arrow points to; may be empty
  Ref<SpawnCelebrationParticles> particleHandler;  // looked up on this object when not set; may stay empty
  Vector3 playerPlacePosition{-6.21f, 0, -30};     // where the introduction puts the figure, world

 protected:
  void Start() override;

 private:
  Routine SpawnSequence();
  Routine SpawnAnimationStep();
  Routine CelebrationStep();
};

}  // namespace fl

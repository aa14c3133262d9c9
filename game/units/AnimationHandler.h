#pragma once
// Plays a unit's animator states by name ("Run", "Idle", "Shoot", "WeaponIdle", "Dead").
#include <string_view>

#include "engine/core/GameObject.h"

namespace fl {

class Animator;

class AnimationHandler : public Behaviour {
 public:
  Ref<Animator> anim;  // the unit's animator; may be empty (then nothing plays)

  void PlayAnimation(std::string_view animName);
};

}  // namespace fl

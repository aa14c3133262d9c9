/*
 * Hands a state name to the animator when there is one.
 */
#include "game/units/AnimationHandler.h"

#include "engine/anim/Animator.h"

namespace fl {

void AnimationHandler::PlayAnimation(std::string_view animName) {
  if (Animator* a = anim.get()) a->Play(animName);
}

}  // namespace fl

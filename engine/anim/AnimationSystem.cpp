/*
 * Advances every registered animator once per update and tolerates animators that come or go
 * during that pass.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace fl {

void AnimationSystem::Register(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::Unregister(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  // Erasing now would shift the later animators and make the loop skip one, so the slot is only
  // cleared and removed after the pass.
  if (updating_) {
    *it = nullptr;
    dirty_ = true;
  } else {
    animators_.erase(it);
  }
}

int AnimationSystem::count() const {
  return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::OnUpdate(float dt) {
  updating_ = true;
  // Fixed beforehand: animators added during the pass start next update.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (!a) continue;
    a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : dt);
  }
  updating_ = false;
  if (dirty_) {
    std::erase(animators_, nullptr);
    dirty_ = false;
  }
}

}  // namespace fl

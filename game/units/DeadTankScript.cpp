/*
 * The two seconds run from activation, so a hidden wreck keeps.
 */
#include "game/units/DeadTankScript.h"

#include "engine/anim/Animator.h"

namespace fl {

void DeadTankScript::OnEnable() {
  Destroy(gameObject(), 2.0f);
  if (auto* a = GetComponentInChildren<Animator>()) a->Play("Dead");
}

}  // namespace fl

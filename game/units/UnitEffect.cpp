/*
 * Starts the particles and schedules the object's removal when enabled.
 */
#include "game/units/UnitEffect.h"

#include "engine/render/ParticleSystem.h"

namespace fl {

void UnitEffect::OnEnable() {
  if (auto* ps = GetComponent<ParticleSystem>()) ps->Play();
  Destroy(gameObject(), lifetime);
}

}  // namespace fl

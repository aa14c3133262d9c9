/*
 * Listens to the particle system's trigger event while enabled and passes each one on to the sound
 * manager.
 */
#include "game/presentation/FireworksSound.h"

#include "engine/render/ParticleSystem.h"
#include "game/presentation/SoundManager.h"

namespace fl {

void FireworksSound::OnEnable() {
  // The last `this` is the key OnDisable removes by, since a lambda cannot be compared.
  if (auto* ps = GetComponent<ParticleSystem>()) ps->onParticleTrigger.Add(this, [this](int, int) { OnParticleTrigger(); }, this);
}

void FireworksSound::OnDisable() {
  if (auto* ps = GetComponent<ParticleSystem>()) ps->onParticleTrigger.Remove(this);
}

void FireworksSound::OnParticleTrigger() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->Play("Firework");
}

}  // namespace fl

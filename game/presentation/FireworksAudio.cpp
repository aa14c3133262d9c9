/*
 * Compares the particle count with the one kept from the previous frame and plays the sound on a
 * rise.
 */
#include "game/presentation/FireworksAudio.h"

#include "engine/render/ParticleSystem.h"
#include "game/presentation/SoundManager.h"

namespace fl {

void FireworksAudio::Awake() { particleSys = GetComponent<ParticleSystem>(); }

void FireworksAudio::Update() {
  ParticleSystem* ps = particleSys.get();
  if (!ps) return;
  int count = ps->particleCount();
  // A jump from 3 to 8 plays one sound, not five; a fall just updates the stored count.
  if (count > currentNumberOfParticles)
    if (SoundManager* sm = SoundManager::instance.get()) sm->Play("Firework");
  currentNumberOfParticles = count;
}

}  // namespace fl

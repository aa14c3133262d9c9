#pragma once
// Plays "Firework" whenever its particle system gains particles.
#include "engine/core/GameObject.h"

namespace fl {

class ParticleSystem;

class FireworksAudio : public Behaviour {
 public:
  int currentNumberOfParticles = 0;
  Ref<ParticleSystem> particleSys;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace fl

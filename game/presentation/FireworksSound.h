#pragma once
// Plays "Firework" on every particle trigger event of its particle system.
#include "engine/core/GameObject.h"

namespace fl {

class FireworksSound : public Behaviour {
 public:
  void OnParticleTrigger();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fl

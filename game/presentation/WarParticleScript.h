#pragma once
// Battlefield smoke and fires: shown between fights, hidden while a fight runs.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace fl {

class WarParticleScript : public Behaviour {
 public:
  std::vector<Ref<Transform>> effects;

  void ActivateEffect();    // fight over: show every effect
  void DeactivateEffect();  // fight start: hide them

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Subscribe();
  Routine SubscribeWhenReady();
  bool subscribed_ = false;
};

}  // namespace fl

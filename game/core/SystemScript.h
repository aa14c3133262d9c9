#pragma once
// Keeps its object alive across scene loads: the home of the game's managers.
#include "engine/core/GameObject.h"

namespace fl {

class SystemScript : public Behaviour {
 public:
  static inline Ref<SystemScript> instance;

 protected:
  void Awake() override;
};

}  // namespace fl

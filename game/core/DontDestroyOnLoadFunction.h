#pragma once
// Keeps its object alive across scene loads.
#include "engine/core/GameObject.h"

namespace fl {

class DontDestroyOnLoadFunction : public Behaviour {
 public:
  static inline Ref<DontDestroyOnLoadFunction> instance;

 protected:
  void Awake() override;
};

}  // namespace fl

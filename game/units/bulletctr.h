#pragma once
// Round of the direct-steering soldiers: flies straight at its target and damages
// the first thing on `layer` its short ray touches, through either kind of health.
#include <cstdint>

#include "engine/core/GameObject.h"

namespace fl {

class bulletctr : public Behaviour {
 public:
  static constexpr float kFlightHeight = 1.5f;  // metres above the ground at launch
  static constexpr float kRayLength = 0.5f;     // metres ahead that count as a hit
  static constexpr float kLifetime = 1.0f;      // seconds a round that hits nothing lives

  uint32_t layer = 0;     // layers the ray hits
  Ref<GameObject> g;      // target
  bool hited = false;     // something was hit; the round goes
  bool enemarmy = false;  // not used
  Ref<Transform> bg;      // the chosen look
  int bulletDamage = 1;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace fl

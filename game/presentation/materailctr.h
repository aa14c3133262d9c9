#pragma once
// The base's building container of the older flow: buildings live under it and
// it can glide toward a captured flag (`go` with target `v`).
#include "engine/core/GameObject.h"

namespace fl {

class materailctr : public Behaviour {
 public:
  Vector3 v;           // target position
  Vector3 offset;      // own position minus the reference's, taken on first activation
  Vector3 c;           // current goal
  bool go = false;     // moving toward v
  Ref<Transform> tr;   // reference; may be empty
  float speed = 5.0f;  // units per second while moving

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace fl

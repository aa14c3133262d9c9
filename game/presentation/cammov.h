#pragma once
// The older follow camera: keeps its starting offset from the figure and closes
// a share of the gap every physics step.
#include "engine/core/GameObject.h"

namespace fl {

class cammov : public Behaviour {
 public:
  Vector3 v;           // offset from the figure, taken at start
  float my = 0;        // not read
  float speed = 5.0f;  // share of the gap closed per second

 protected:
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace fl

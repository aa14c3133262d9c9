#pragma once
// Keeps the figure's gold stack on top of its silver stack: the gold holder
// rises 0.1 per carried silver coin above a 0.6 base.
#include "engine/core/GameObject.h"

namespace fl {

class goldbug : public Behaviour {
 public:
  Ref<GameObject> grisbug;  // the silver stack holder; may be empty (then no lift)
  Vector3 v;                // the holder's resting local position, taken at first activation
  float y = 0;              // the last computed lift: 0.1 x silver count

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace fl

#pragma once
// A silver coin: lines up on the figure's silver stack ("grisbug") while carried and
// flies into a pay spot's coin destination once paid.
#include "engine/core/GameObject.h"

namespace fl {

class griscoin : public Behaviour {
 public:
  Vector3 v;  // the local position the coin is moving to; zero until it is carried
  Vector3 r;  // not used

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace fl

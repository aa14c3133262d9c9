#pragma once
// A gold coin: lines up on the figure's gold stack ("goldbug") while carried and
// flies into a pay spot's coin destination once paid.
#include "engine/core/GameObject.h"

namespace fl {

class goldcoin : public Behaviour {
 public:
  Vector3 v;  // the local position the coin is moving to; zero until it is carried
  Vector3 r;  // not used

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace fl

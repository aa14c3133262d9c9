#pragma once
// One state of a campaign map: shows its blue look when the store holds a key of its name.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class Image;

class MapsStateScript : public Behaviour {
 public:
  std::string stateName;  // its object's name, taken when it first becomes active
  Ref<Image> blueState, whiteState;

  void CheckIfUnlocked();

 protected:
  void Awake() override;
};

}  // namespace fl

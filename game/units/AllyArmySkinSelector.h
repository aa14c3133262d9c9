#pragma once
// Armours a new allied soldier while the armory still has armour boxes.
#include "engine/core/GameObject.h"

namespace fl {

class AllyArmySkinSelector : public Behaviour {
 public:
  Ref<Transform> armorTransform;  // the armour look; shown only on armoured soldiers
  int healthBenifit = 5;          // extra hit points of an armoured soldier

 protected:
  void Start() override;
};

}  // namespace fl

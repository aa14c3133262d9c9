#pragma once
// The hint that leads to a building after a fight: from 5 s into the level, the
// first fight end on its level shows the arrow and the window over the building,
// opens the building's pad and, a second later, puts the figure back at the base.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class Level1GunBuildingTutorial : public Behaviour {
 public:
  Ref<Transform> gunBuildingTransform;  // the building's pad; its box collider opens with the hint; may be empty
  bool doneOnce = false;
  int levelCheck = 0;  // the level index on which it works
  std::string tutorialMessage;
  // Where the figure is put 1 s after the hint: a free spot of the base.
  Vector3 playerPlacePosition{-6.21f, 0, -30};

  virtual void ShowGunBuildingTutorial();

 protected:
  void Start() override;
  void OnDisable() override;
  // The hint's steps; `openCollider` also enables the building's box collider.
  void ShowHint(bool openCollider);

 private:
  Routine SubscribeLater();
  Routine PlacePlayerLater();
  bool subscribed_ = false;
};

}  // namespace fl

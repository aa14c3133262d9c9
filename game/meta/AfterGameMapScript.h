#pragma once
// The campaign map after a won level: the levels before it are shown captured and
// the state just captured blinks.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class Image;

class AfterGameMapScript : public Behaviour {
 public:
  Color capturedColor = Color(0.23f, 0.49f, 1.0f, 1.0f);
  // Collected again at every enable without clearing; lookups take the first match.
  std::vector<Ref<Transform>> childrenState;
  Ref<Image> currentLevelSpriteRenderer;

  Routine SetCurrentLevel();
  Routine BlinkMap();

 protected:
  void OnEnable() override;
  void Start() override;
};

}  // namespace fl

#pragma once
// A hint that runs when its object shows (a building revealed by its box): on its
// level, once, the arrow moves to the next place, with an optional story and focus shot.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class SetTutorialArrowToNextPositionOnActivation : public Behaviour {
 public:
  Vector3 nextPosition;  // world
  int levelCheck = 0;
  std::string objectiveMessage;  // empty leaves the objective line as it is
  std::string tutorialText;      // empty opens no window
  bool isStory = false;
  bool isFocus = false;
  int storyIndex = 0;
  bool doneOnce = false;

 protected:
  void OnEnable() override;
};

}  // namespace fl

#pragma once
// The one world-space arrow that marks where to go next, with the objective line
// and an optional tutorial window.
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class Text;

class TutorialArrowManager : public Behaviour {
 public:
  static inline Ref<TutorialArrowManager> instance;

  Ref<Transform> arrowTransform;           // the arrow object; may be empty
  Ref<Transform> tutorialWindowTransform;  // may be empty
  Ref<Text> tutorialText;                  // text inside the window; may be empty

  void ActivateArrow(Vector3 worldPos, const std::string& objectiveMessage, const std::string& tutorialMessage);
  void DeactivateArrow(const std::string& objectiveMessage);
  void ActivateArrowWithMovingTarget(Transform* targetTransform, const std::string& objectiveMessage);
  void SetFocusOnObjective(bool withTutorialWindow);
  void OnTileWon();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Subscribe();
  bool subscribed_ = false;
};

}  // namespace fl

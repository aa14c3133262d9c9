/*
 * Runs a one-time tutorial hint when its object is enabled on the level given by levelCheck.
 */
#include "game/meta/SetTutorialArrowToNextPositionOnActivation.h"

#include "game/core/LevelLoadManager.h"
#include "game/meta/StoryManager.h"
#include "game/meta/TutorialArrowManager.h"

namespace fl {

void SetTutorialArrowToNextPositionOnActivation::OnEnable() {
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : -1;
  // A wrong level leaves doneOnce false, so a later enable can still run the hint.
  if (level != levelCheck || doneOnce) return;
  TutorialArrowManager* arrows = TutorialArrowManager::instance.get();
  if (arrows) arrows->ActivateArrow(nextPosition, objectiveMessage, tutorialText);
  if (isStory && StoryManager::instance) StoryManager::instance->ActivateStory(storyIndex);
  doneOnce = true;
  // The shot is aimed at the arrow, so it comes after the arrow has moved.
  if (isFocus && arrows) arrows->SetFocusOnObjective(true);
}

}  // namespace fl

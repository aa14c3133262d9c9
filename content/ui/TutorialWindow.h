#pragma once
// The tutorial arrow's helpers on screen and in the world: the tip window with
// its close button, and the arrow's trigger with the chevron at the figure's feet.
namespace fl {
class TutorialArrowManager;
class Transform;
}  // namespace fl

namespace fl::content {

// A hidden tip window on its own canvas under `canvasParent` (may be null); its
// close button hides it and ends a focus shot held open for it.
void BuildTutorialWindow(TutorialArrowManager* arrows, Transform* canvasParent);
// Makes the manager's arrow reachable (a trigger and TutorialArrow) and gives it
// a blue chevron that rides at the figure's feet.
void AddArrowGuidance(TutorialArrowManager* arrows);

}  // namespace fl::content

#pragma once
// The gameplay scene's small managers around the figure and the base: the older
// HUD holder with the base's building container, gun hand-out, vibration, review
// box, tutorial arrow and reward-box schedule.

namespace fl {
class Transform;
class UiManager;
}  // namespace fl

namespace fl::content {

// Creates the managers under `parent` and the building container (carrying
// materailctr, UiManager.allmaterial) under `baseRoot`, so buildings that
// re-parent to it travel with the base. Returns the UiManager.
UiManager* BuildLevelServices(Transform* parent, Transform* baseRoot);

}  // namespace fl::content

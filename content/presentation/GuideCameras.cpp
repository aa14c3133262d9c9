/*
 * Builds the two camera aids of a level: an invisible touch area whose drags steer the look
 * target, and a focus camera tied to a target of its own. Values from Cameras() are copied into
 * the components, so the tuning must be loaded first. The look target comes from the player rig,
 * which therefore has to exist before this runs.
 */
#include "content/presentation/GuideCameras.h"

#include "content/presentation/CameraTuning.h"
#include "content/ui/UiKit.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/Joystick.h"
#include "game/presentation/FixedTouchField.h"
#include "game/presentation/FocusManager.h"
#include "game/presentation/FocusTarget.h"
#include "game/presentation/MoveLookCamTarget.h"

namespace fl::content {

using namespace fl::ui;

namespace {
// Below the HUD, the story panel and the screens: they take their touches first.
constexpr int kDragAreaSortingOrder = -10;
}  // namespace

FocusManager* BuildGuideCameras(Transform* parent, Transform* lookCamTarget, const Joystick* stick) {
  const CameraTuning& tuning = Cameras();

  // The drag area leaves the joystick's part of the screen to the stick: a press
  // on any UI there would never reach it.
  const float stickTop = stick ? Mathf::Clamp01(stick->area.y + stick->area.w) : 0.6f;
  GameObject* canvas = MakeCanvas("Look Drag Canvas", parent, kDragAreaSortingOrder);
  // Zero alpha hides the image while it still gives the touch field a rectangle to receive presses
  // on.
  Image* area = MakeImage("Look Drag Area", canvas->transform(), Place{{0, stickTop}, {1, 1}, {0, 0}, {0, 0}}, "pixel",
                          Color(1, 1, 1, 0));
  auto* field = area->gameObject()->AddComponent<FixedTouchField>();
  // With no look target, or one without a MoveLookCamTarget, the touch field still exists but
  // nothing reads it.
  if (auto* mover = lookCamTarget ? lookCamTarget->GetComponent<MoveLookCamTarget>() : nullptr) {
    mover->touchField = field;
    mover->xSensitivity = tuning.lookXSensitivity;
    mover->ySensitivity = tuning.lookYSensitivity;
    mover->xLimit = tuning.lookXLimit;
  }

  GameObject* managerObj = GameObject::Create("FocusManager", parent);
  auto* focus = managerObj->AddComponent<FocusManager>();
  GameObject* target = GameObject::Create("Focus Target", parent);
  target->AddComponent<FocusTarget>()->targetMoveSpeed = tuning.focusTargetMoveSpeed;
  GameObject* camObj = GameObject::Create("Focus Cam", parent);
  auto* cam = camObj->AddComponent<VirtualCamera>();
  // Following and looking at the same object keeps the view angle fixed by followOffset, so a shot
  // is changed by moving the target alone.
  cam->follow = target->transform();
  cam->lookAt = target->transform();
  cam->followOffset = tuning.focusOffset;
  cam->lens.fieldOfView = tuning.focusFieldOfView;
  cam->priority = tuning.focusPriority;
  cam->damping = {0.6f, 0.6f, 0.6f};
  // Its priority is above the other cameras, so it must start inactive or it would take the view
  // as soon as the level opens.
  camObj->SetActive(false);
  focus->targetObject = target->transform();
  focus->focusCam = camObj->transform();
  return focus;
}

}  // namespace fl::content

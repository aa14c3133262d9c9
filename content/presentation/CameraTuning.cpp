/*
 * Keeps one set of camera numbers for the whole program: LoadCameraTuning replaces it from the
 * JSON file and Cameras() hands it out by const reference. Code that copies values out of it, as
 * BuildGuideCameras does, sees only what was loaded before it ran.
 */
#include "content/presentation/CameraTuning.h"

#include "engine/core/Assets.h"

namespace fl::content {

namespace {
CameraTuning gCameras;
}

void LoadCameraTuning(AssetErrors* errors) {
  // Resetting first means a failed reload falls back to the defaults, not to the values of an
  // earlier load.
  gCameras = CameraTuning{};
  const std::string file = AssetDatabase::ContentRoot() + "/cameras/cameras.json";
  // The list may already hold problems from other files, so only growth during this read counts as
  // failure. `errors` must not be null.
  const size_t before = errors->messages.size();
  JsonValue root = AssetDatabase::ReadFile(file, errors);
  if (errors->messages.size() != before) return;
  AssetReader r(root, file, "$", errors);
  // Values gather in a local copy that starts from the defaults and replaces gCameras only if the
  // root reader is still ok at the end.
  CameraTuning t;
  AssetReader focus = r.Child("focusCamera");
  if (focus.ok()) {
    t.focusOffset = focus.Vec3("followOffset", t.focusOffset, {-100, 1, -100}, {100, 100, 100});
    t.focusFieldOfView = focus.Float("fieldOfView", t.focusFieldOfView, 10, 120);
    t.focusPriority = focus.Int("priority", t.focusPriority, 0, 1000);
    t.focusTargetMoveSpeed = focus.Float("targetMoveSpeed", t.focusTargetMoveSpeed, 0.1f, 1000);
  }
  AssetReader look = r.Child("lookDrag");
  if (look.ok()) {
    t.lookXSensitivity = look.Float("xSensitivity", t.lookXSensitivity, 0, 100);
    t.lookYSensitivity = look.Float("ySensitivity", t.lookYSensitivity, 0, 100);
    t.lookXLimit = look.Float("xLimit", t.lookXLimit, 0, 500);
  }
  if (r.ok()) gCameras = t;
}

const CameraTuning& Cameras() { return gCameras; }

}  // namespace fl::content

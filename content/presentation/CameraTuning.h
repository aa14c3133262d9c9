#pragma once
// Tuning of the focus camera and of the look camera's drag, read from
// content/cameras/cameras.json.
#include "engine/core/Math.h"

namespace fl {
struct AssetErrors;
}

namespace fl::content {

struct CameraTuning {
  Vector3 focusOffset{-9, 19, -17};  // the focus camera's follow offset between tutorial shots, world units
  float focusFieldOfView = 45;       // degrees
  int focusPriority = 13;            // above the player (10), look (11) and nuke (12) cameras
  float focusTargetMoveSpeed = 20;   // world units per second of a gliding shot
  float lookXSensitivity = 1;        // world units per drag pixel per second, across the row
  float lookYSensitivity = 1;        // along the row
  float lookXLimit = 45;             // world units either side of the row's centre line
};

// Reads the file; every problem goes into `errors` and the defaults stay.
void LoadCameraTuning(AssetErrors* errors);
const CameraTuning& Cameras();

}  // namespace fl::content

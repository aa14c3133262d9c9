#pragma once
// The notice that progress could not be saved: a small dark pill below the top HUD
// rows, above every screen but the loading curtain, hidden until needed.
#include "engine/core/GameObject.h"

namespace fl::content {

// Builds the notice canvas under `parent` (the scene-surviving system object).
GameObject* BuildSaveNotice(Transform* parent);

}  // namespace fl::content

#pragma once
// The notice that progress could not be saved: a small dark pill at the bottom of
// the screen, above every screen but the loading curtain, hidden until needed.
#include "engine/core/GameObject.h"

namespace fl::content {

// Builds the notice canvas under `parent` (the scene-surviving system object).
GameObject* BuildSaveNotice(Transform* parent);

}  // namespace fl::content

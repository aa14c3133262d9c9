#pragma once
// The loading overlay that covers scene changes: a full-screen curtain with the
// game's name, driven by an animator whose "ActivateLoadingScreen" trigger plays
// the cover animation (fade in, hold while the scene changes, fade out).
#include "engine/core/GameObject.h"

namespace fl {
class Animator;
}

namespace fl::content {

// Builds the overlay under `parent` and returns its animator.
Animator* BuildLoadingOverlay(Transform* parent);

}  // namespace fl::content

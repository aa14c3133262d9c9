#pragma once
// Fades a label floating over the world (a city's name) out while it passes
// under the HUD's top band, so the two never run into each other.
#include "engine/core/GameObject.h"

namespace fl {

class CanvasGroup;

class HudBandFade : public Behaviour {
 public:
  // The band's lower edge, as a fraction of the screen height from the top.
  float bandBottom = 0.12f;
  // Over this fraction of the height below the band the label fades in.
  float fadeSpan = 0.06f;
  Ref<CanvasGroup> group;  // faded; found (or added) on this object when empty

  // Alpha for a label whose anchor projects to `viewportY` (0 bottom, 1 top).
  float AlphaAt(float viewportY) const;

 protected:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace fl

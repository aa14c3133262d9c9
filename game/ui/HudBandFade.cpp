/*
 * Each frame projects the object's position into the main camera's view and sets the group's alpha
 * from its height there.
 */
#include "game/ui/HudBandFade.h"

#include "engine/camera/Camera.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"

namespace fl {

void HudBandFade::Awake() {
  if (!group) {
    CanvasGroup* g = GetComponent<CanvasGroup>();
    if (!g) g = gameObject()->AddComponent<CanvasGroup>();
    group = g;
  }
}

float HudBandFade::AlphaAt(float viewportY) const {
  const float fromTop = 1.0f - viewportY;
  // A span of zero cannot be divided by, so the fade becomes a hard edge.
  if (fadeSpan <= 0) return fromTop < bandBottom ? 0.0f : 1.0f;
  // With 0.12 and 0.06, a label 0.15 below the top gets 0.03 / 0.06 = 0.5.
  return Mathf::Clamp01((fromTop - bandBottom) / fadeSpan);
}

void HudBandFade::LateUpdate() {
  CanvasGroup* g = group.get();
  Camera* cam = Camera::main();
  if (!g || !cam) return;
  const Vector3 v = cam->WorldToViewportPoint(transform()->position());
  g->SetAlpha(v.z > 0 ? AlphaAt(v.y) : 0.0f);
}

}  // namespace fl

/*
 * Lists the light in the render world while it is enabled; slot_ remembers its entry for the later
 * removal.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderWorld.h"

namespace fl {

Vector3 Light::direction() const { return transform()->forward().normalized(); }

void Light::OnEnable() {
  if (RenderWorld* w = RenderWorld::Get()) w->lights.Add(this, &slot_);
}

void Light::OnDisable() {
  if (RenderWorld* w = RenderWorld::Get()) w->lights.Remove(&slot_);
}

}  // namespace fl

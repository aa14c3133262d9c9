/*
 * Enabling puts the sprite on RenderWorld's list and disabling takes it off, with slot_
 * identifying its entry.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderWorld.h"

namespace fl {

void SpriteRenderer::OnEnable() {
  if (RenderWorld* w = RenderWorld::Get()) w->spriteRenderers.Add(this, &slot_);
}

void SpriteRenderer::OnDisable() {
  if (RenderWorld* w = RenderWorld::Get()) w->spriteRenderers.Remove(&slot_);
}

}  // namespace fl

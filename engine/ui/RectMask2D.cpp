/*
 * Puts the enabled mask into its RectTransform's mask_ slot, and on disable clears that slot only
 * if it still holds this mask.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace fl {

void RectMask2D::OnEnable() {
  if (auto* rt = GetComponent<RectTransform>()) rt->mask_ = this;
  UISystem::MarkStructureChanged();
}

void RectMask2D::OnDisable() {
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->mask_ == this) rt->mask_ = nullptr;
  UISystem::MarkStructureChanged();
}

}  // namespace fl

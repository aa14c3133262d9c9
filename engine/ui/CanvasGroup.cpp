/*
 * The setters report a layout change only when the value differs, while enabling or disabling
 * links or unlinks the group on its RectTransform and reports a structure change.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace fl {

void CanvasGroup::SetAlpha(float a) {
  if (a == alpha_) return;
  alpha_ = a;
  UISystem::MarkLayoutChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool on) {
  if (on == blocksRaycasts_) return;
  blocksRaycasts_ = on;
  UISystem::MarkLayoutChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool on) {
  if (on == ignoreParentGroups_) return;
  ignoreParentGroups_ = on;
  UISystem::MarkLayoutChanged();
}

void CanvasGroup::OnEnable() {
  if (auto* rt = GetComponent<RectTransform>()) rt->group_ = this;
  UISystem::MarkStructureChanged();
}

void CanvasGroup::OnDisable() {
  // Clears the link only while it points here, so another group's link survives.
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->group_ == this) rt->group_ = nullptr;
  UISystem::MarkStructureChanged();
}

}  // namespace fl

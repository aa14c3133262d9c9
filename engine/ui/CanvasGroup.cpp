#include "engine/ui/CanvasGroup.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace fl {

void CanvasGroup::OnEnable() {
  if (auto* rt = GetComponent<RectTransform>()) rt->group_ = this;
  UISystem::MarkStructureChanged();
}

void CanvasGroup::OnDisable() {
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->group_ == this) rt->group_ = nullptr;
  UISystem::MarkStructureChanged();
}

}  // namespace fl

#include "engine/ui/CanvasGroup.h"

#include "engine/ui/RectTransform.h"

namespace fl {

void CanvasGroup::OnEnable() {
  if (auto* rt = GetComponent<RectTransform>()) rt->group_ = this;
}

void CanvasGroup::OnDisable() {
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->group_ == this) rt->group_ = nullptr;
}

}  // namespace fl

#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"

namespace fl {

void RectMask2D::OnEnable() {
  if (auto* rt = GetComponent<RectTransform>()) rt->mask_ = this;
}

void RectMask2D::OnDisable() {
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->mask_ == this) rt->mask_ = nullptr;
}

}  // namespace fl

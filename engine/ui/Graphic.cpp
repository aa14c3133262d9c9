/*
 * Registers a graphic with the RectTransform on its own object while enabled, and reports a
 * structure change on both enabling and disabling.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

namespace fl {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return uilayout::RootCanvas(transform()); }

void Graphic::OnEnable() {
  if (auto* rt = GetComponent<RectTransform>()) rt->graphic_ = this;
  UISystem::MarkStructureChanged();
}

void Graphic::OnDisable() {
  // Another graphic may have registered since; its pointer must survive.
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
  UISystem::MarkStructureChanged();
}

}  // namespace fl

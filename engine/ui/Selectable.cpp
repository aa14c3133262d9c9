/*
 * Keeps two pointer flags and turns them, together with interactability, into one tint on the
 * target graphic. Pointer events and OnEnable refresh the tint at once, and LateUpdate repeats it.
 * Disabled colours win over pressed, and pressed over hovered.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace fl {

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (Transform* t = transform(); t; t = t->parent()) {
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      // A group that ignores its parents ends the walk, but only after its own switch has been
      // checked.
      if (g->ignoreParentGroups()) return true;
    }
  }
  return true;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (e.button != 0) return;
  pressed_ = true;
  UpdateTint();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  if (e.button != 0) return;
  pressed_ = false;
  UpdateTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  hovered_ = true;
  UpdateTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  hovered_ = false;
  UpdateTint();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  pressed_ = false;
  hovered_ = false;
  if (Graphic* g = targetGraphic.get()) g->SetTint(Color::white());
}

// The switches and colours can be changed without a pointer event, so the tint is recomputed here.
void Selectable::LateUpdate() { UpdateTint(); }

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  const Color& c = !IsInteractable() ? colors.disabledColor
                   : pressed_        ? colors.pressedColor
                   : hovered_        ? colors.highlightedColor
                                     : colors.normalColor;
  g->SetTint(c * colors.colorMultiplier);
}

}  // namespace fl

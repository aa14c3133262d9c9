/*
 * Flips on a left click while active and interactable; each path through Set refreshes the
 * graphic, but listeners hear only of real changes that ask for notification.
 */
#include "engine/ui/Toggle.h"

namespace fl {

void Toggle::OnPointerClick(const PointerEventData& e) {
  if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) {
    UpdateGraphic();
    return;
  }
  isOn_ = on;
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateGraphic();
}

}  // namespace fl

/*
 * Sends button-0 clicks and calls from code through one guarded path to onClick.
 */
#include "engine/ui/Button.h"

namespace fl {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.button != 0) return;
  Press();
}

}  // namespace fl

#pragma once
// A push button: a click (press and release on it) raises onClick once, while it
// is active and interactable.
#include "engine/core/Callback.h"
#include "engine/ui/Selectable.h"

namespace fl {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Callback<> onClick{"Button.onClick"};

  // Clicks from code (bots, shortcuts): same rules as a pointer click.
  void Press();

  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace fl

#pragma once
// An on/off switch: a click flips it; its graphic (a check mark) shows while on.
#include "engine/core/Callback.h"
#include "engine/ui/Selectable.h"

namespace fl {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;  // enabled while on
  Callback<bool> onValueChanged{"Toggle.onValueChanged"};

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void OnEnable() override;

 private:
  void Set(bool on, bool notify);
  void UpdateGraphic();

  bool isOn_ = true;
};

}  // namespace fl

#pragma once
// A value between minValue and maxValue shown by a fill and a handle; pressing
// or dragging along it sets the value from the pointer.
#include "engine/core/Callback.h"
#include "engine/ui/Selectable.h"

namespace fl {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
 public:
  // The fill stretches from the start to the value (a Filled image gets its
  // fillAmount set instead); the handle sits at the value. Both optional; the
  // pointer is measured along the handle's parent (else the fill's, else this).
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  // Raised with the new value whenever it changes (not by SetValueWithoutNotify).
  Callback<float> onValueChanged{"Slider.onValueChanged"};

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float n) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, n)); }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Set(float v, bool notify);
  float Clamped(float v) const;
  void FollowPointer(const PointerEventData& e);
  void UpdateVisuals();

  float value_ = 0;
};

}  // namespace fl

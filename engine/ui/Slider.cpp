/*
 * Keeps one value within its limits and maps it both ways: pointer position to value, and value to
 * fill and handle anchors. Presses and drags go through FollowPointer and SetNormalizedValue into
 * Set, which clamps, stores, redraws and then notifies. LateUpdate applies the limits again and
 * redraws.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace fl {

namespace {

bool Horizontal(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

float& Axis(Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }

RectTransform* ParentRect(RectTransform* rt) {
  Transform* p = rt ? rt->transform()->parent() : nullptr;
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

float Slider::Clamped(float v) const {
  // The limits may be given in either order, so they are sorted before clamping.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? Mathf::Round(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Clamped(v);
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  // Stored before the callback, so a listener that reads value() sees the new value, and one that
  // sets the same value again raises no second call.
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
  FollowPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
  FollowPointer(e);
}

void Slider::FollowPointer(const PointerEventData& e) {
  RectTransform* area = ParentRect(handleRect.get());
  if (!area) area = ParentRect(fillRect.get());
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  Vector2 local;
  if (!area->ScreenPointToLocalPoint(e.position, local)) return;
  Rect r = area->rect();
  const bool h = Horizontal(direction);
  float length = h ? r.width : r.height;
  if (length <= 0) return;
  // local is relative to the pivot, so the rectangle's start is subtracted first. For a width of
  // 200 with a centred pivot, r.x is -100 and local.x = 50 gives t = 0.75; right to left makes
  // that 0.25.
  float t = Mathf::Clamp01(((h ? local.x - r.x : local.y - r.y)) / length);
  SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::UpdateVisuals() {
  const bool h = Horizontal(direction), rev = Reversed(direction);
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    Image* img = fill->GetComponent<Image>();
    if (img && img->type == ImageType::Filled) {
      img->fillAmount = n;
    } else {
      Vector2 min{0, 0}, max{1, 1};
      // A reversed fill grows from the far end: n = 0.3 spans anchors 0.7 to 1.
      if (rev)
        Axis(min, h) = 1 - n;
      else
        Axis(max, h) = n;
      fill->SetAnchors(min, max);
    }
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 min{0, 0}, max{1, 1};
    // Equal anchors pin the handle to a point along the slider, while across it the anchors stay
    // spread from 0 to 1.
    Axis(min, h) = Axis(max, h) = rev ? 1 - n : n;
    handle->SetAnchors(min, max);
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  // Limits changed by code since the last frame pull the value back inside them.
  if (Clamped(value_) != value_) SetValue(value_);
  // Picks up changes to the public fields; unchanged anchors report nothing, so an idle slider
  // causes no new layout through them.
  UpdateVisuals();
}

}  // namespace fl

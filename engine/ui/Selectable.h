#pragma once
// Base of the controls (Button, Slider, Toggle): the interactable switch and the
// state tint of a target graphic (normal, hovered, pressed, disabled).
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace fl {

// Tints of a control's target graphic, one per state.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool interactable = true;
  // The graphic tinted by state; the Graphic on this object unless set.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  // Its own switch and that of every CanvasGroup above it.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void UpdateTint();

 private:
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace fl

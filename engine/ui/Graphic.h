#pragma once
// Base of everything the UI draws (Image, Text): a colour, whether it catches
// pointer events, and the geometry it adds to the frame's 2D draw list.
#include "engine/core/GameObject.h"
#include "engine/ui/Rect.h"

namespace fl {

class RectTransform;
class Canvas;
class UIMesh;

class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  // Hit by pointer events (the topmost target under a pointer receives them).
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;  // the root canvas, nullptr outside any

  // State colour a Selectable sets (pressed, disabled...), multiplied with `color`
  // when drawn, so code that sets `color` is never overridden.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  // Adds this graphic's geometry for the local rectangle `rect` (pivot-relative,
  // canvas units); `mesh` maps it to the screen and applies tint, alpha and clip.
  virtual void Populate(UIMesh& mesh, const Rect& rect) = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color tint_ = Color::white();
};

}  // namespace fl

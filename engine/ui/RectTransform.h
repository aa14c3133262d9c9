#pragma once
// The rectangle of a UI object, placed inside its parent's rectangle by anchors,
// pivot, position and size. It sits next to the Transform (whose hierarchy it
// follows); the Transform's local scale and z rotation apply around the pivot,
// its position is not used. Units are canvas units (reference pixels at
// 1080 x 1920), except the screen rectangles, which are pixels.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Rect.h"

namespace fl {

class Canvas;
class Graphic;
class CanvasGroup;
class RectMask2D;

enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Component {
 public:
  // A new active UI object (a game object with a RectTransform) under `parent`.
  static RectTransform* Create(std::string name, Transform* parent = nullptr);

  // Anchors are fractions of the parent's rectangle; equal anchors pin a point,
  // spread anchors stretch with the parent. Every setter reports a change to the
  // UI, which lays out again only after something was reported.
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }  // fraction of this rectangle that sits at the anchored position
  Vector2 anchoredPosition() const { return anchoredPosition_; }  // pivot relative to the anchor reference point
  Vector2 sizeDelta() const { return sizeDelta_; }                // size minus the anchors' spread
  void SetAnchorMin(Vector2 v) { Assign(anchorMin_, v); }
  void SetAnchorMax(Vector2 v) { Assign(anchorMax_, v); }
  void SetPivot(Vector2 v) { Assign(pivot_, v); }
  void SetAnchoredPosition(Vector2 v) { Assign(anchoredPosition_, v); }
  void SetSizeDelta(Vector2 v) { Assign(sizeDelta_, v); }

  // Edges relative to the anchor corners (bottom-left and top-right).
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
  }
  // Stretches over the parent, inset from its edges.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Keeps the anchors and pivot; changes sizeDelta so the size on `axis` is `size`.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // Layout, valid any time (nothing needs to be drawn first).
  // Local rectangle: relative to the pivot, in this object's units.
  Rect rect() const;
  // Screen rectangle in pixels (origin bottom-left); the bounds when rotated.
  Rect GetWorldRect() const;
  // Screen corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector2 out[4]) const;
  // Screen point to a point in rect() space; false when the element has no area.
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;
  // The outermost canvas this object belongs to; nullptr when there is none.
  Canvas* rootCanvas() const;

 protected:
  void Awake() override;
  // Layouts that recorded this object are redone (they hold its address).
  void OnDestroy() override;

 private:
  friend class Graphic;
  friend class CanvasGroup;
  friend class RectMask2D;
  friend class UISystem;
  // Sets `field` and reports the change when the value differs (exactly).
  static void Assign(Vector2& field, Vector2 v) {
    if (field.x == v.x && field.y == v.y) return;
    field = v;
    ReportChange();
  }
  static void ReportChange();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  // Enabled UI parts on this object, set by their OnEnable and cleared by OnDisable.
  Graphic* graphic_ = nullptr;
  CanvasGroup* group_ = nullptr;
  RectMask2D* mask_ = nullptr;
};

}  // namespace fl

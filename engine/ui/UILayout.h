#pragma once
// Placement of UI objects on the screen, shared by RectTransform queries, drawing
// and hit testing. For the UI module's own use.
#include "engine/ui/Affine2D.h"
#include "engine/ui/Rect.h"

namespace fl {

class Transform;
class RectTransform;
class Canvas;

// Where an element is: its local rectangle (relative to its pivot) and the map
// from local units to screen pixels.
struct UIPlacement {
  Affine2D world;
  Rect rect;
  bool visible = true;  // false for a world-space canvas behind the camera
};

namespace uilayout {

// The canvas scaler's rule: the screen compared with the reference resolution on
// width and height, blended in log space by `match` (0 width, 1 height).
float ScaleFactor(Vector2 screen, Vector2 reference, float match);
// A child placed in its parent; objects without a RectTransform fill the parent.
UIPlacement PlaceChild(const Transform* t, const RectTransform* rt, const UIPlacement& parent);
// The screen itself: pixels, scale 1.
UIPlacement ScreenPlacement();
// Walks up to the outermost enabled canvas and back down to `t`.
UIPlacement Resolve(const Transform* t);
// The outermost enabled canvas above (or on) `t`.
Canvas* RootCanvas(const Transform* t);

}  // namespace uilayout
}  // namespace fl

/*
 * Works out where a canvas sits on the screen and keeps it registered with UISystem while enabled.
 * The scale, distance and root placement queries go through PlaceOnScreen with the main camera; it
 * gathers its inputs and projects again unless they match those of the kept result. Overlay
 * canvases are centred on the screen, world-space ones on their projected position.
 */
#include "engine/ui/Canvas.h"

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace fl {

float Canvas::scaleFactor() const { return PlaceOnScreen(Camera::main()).pixelsPerUnit; }

float Canvas::cameraDistance() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return 0.0f;
  return PlaceOnScreen(Camera::main()).distance;
}

UIPlacement Canvas::RootPlacement() const { return PlaceOnScreen(Camera::main()).placement; }

// Returns a reference to the one kept place_, so a later call with other inputs, such as another
// camera, overwrites it. Any new value the placement reads must also go into `in`, or a stale
// place is returned.
const Canvas::ScreenPlace& Canvas::PlaceOnScreen(const Camera* cam) const {
  PlaceInputs in;
  in.mode = renderMode;
  const Vector2 screenSize = Input::screenSize();
  in.canvas[0] = screenSize.x;
  in.canvas[1] = screenSize.y;
  in.canvas[2] = referenceResolution.x;
  in.canvas[3] = referenceResolution.y;
  in.canvas[4] = matchWidthOrHeight;
  const RectTransform* rt = nullptr;
  // Overlay placement uses none of these, so they stay at their defaults and camera movement does
  // not force a recompute.
  if (renderMode == RenderMode::WorldSpace) {
    in.scaleMode = worldScaleMode;
    in.canvas[5] = constantScale;
    in.canvas[6] = worldUnitsPerCanvasUnit;
    const Transform* t = transform();
    in.stamp = t->changeStamp();
    if ((rt = GetComponent<RectTransform>())) {
      in.rect = rt;
      in.canvas[7] = rt->sizeDelta().x;
      in.canvas[8] = rt->sizeDelta().y;
      in.canvas[9] = rt->pivot().x;
      in.canvas[10] = rt->pivot().y;
    }
    const Vector3 ls = t->localScale();
    in.canvas[11] = ls.x;
    in.canvas[12] = ls.y;
    if (cam) {
      in.camera = cam;
      in.cameraId = cam->id();
      in.cameraGeneration = cam->generation();
      in.cameraStamp = cam->transform()->changeStamp();
      in.lens[0] = cam->fieldOfView;
      in.lens[1] = cam->nearClipPlane;
      in.lens[2] = cam->farClipPlane;
      in.lens[3] = cam->orthographicSize;
      in.lens[4] = cam->rect.x;
      in.lens[5] = cam->rect.y;
      in.lens[6] = cam->rect.z;
      in.lens[7] = cam->rect.w;
      in.orthographic = cam->orthographic;
    }
  }
  if (placeValid_ && in == placeOf_) return place_;
  placeOf_ = in;
  placeValid_ = true;
  ScreenPlace& out = place_;
  out = ScreenPlace{};
  if (renderMode == RenderMode::ScreenSpaceOverlay) {
    const Vector2 screen = screenSize;
    const float s = uilayout::ScaleFactor(screen, referenceResolution, matchWidthOrHeight);
    const float w = screen.x / s, h = screen.y / s;
    out.placement.rect = {-w * 0.5f, -h * 0.5f, w, h};
    // Puts the local origin at the screen centre: on a 540 x 960 screen with s = 0.5 the rect is
    // {-540, -960, 1080, 1920}, and its corner maps to pixel (0, 0).
    out.placement.world = Affine2D::Translate(screen.x * 0.5f, screen.y * 0.5f) * Affine2D::Scale(s, s);
    out.pixelsPerUnit = s;
    return out;
  }
  // The pivot becomes the local origin: without a RectTransform the rect is {-50, -50, 100, 100}.
  const Vector2 size = rt ? rt->sizeDelta() : Vector2{100, 100}, pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  out.placement.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  Vector2 screen;
  // Unless the position lies in front of a camera, pixelsPerUnit stays 0 and the map below
  // collapses to zero scale.
  out.placement.visible = false;
  if (cam) {
    const Vector3 world = transform()->position();
    const Vector3 s = cam->WorldToScreenPoint(world);
    if (s.z > 0) {  // in front of the camera
      out.placement.visible = true;
      screen = {s.x, s.y};
      out.distance = s.z;
      if (worldScaleMode == WorldScaleMode::ConstantPixelSize) {
        out.pixelsPerUnit = uilayout::ScaleFactor(screenSize, referenceResolution, matchWidthOrHeight) * constantScale;
      } else {
        // Project one canvas unit along the camera's right to see how many pixels it covers.
        const Vector3 side = cam->WorldToScreenPoint(world + cam->transform()->right() * worldUnitsPerCanvasUnit);
        out.pixelsPerUnit = Vector2::Distance({side.x, side.y}, screen);
      }
    }
  }
  const Vector3 ls = transform()->localScale();
  // Local scale enters only the map, so scaleFactor() does not include it.
  out.placement.world =
      Affine2D::Translate(screen.x, screen.y) * Affine2D::Scale(out.pixelsPerUnit * ls.x, out.pixelsPerUnit * ls.y);
  return out;
}

// An enabled Canvas on any ancestor makes this one nested; disabled ones are passed over.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::OnEnable() {
  UISystem::Get().RegisterCanvas(this);
  EventSystem::current();  // pointer events start flowing once there is a UI
}

// Does nothing when there is no engine or UISystem left to tell.
void Canvas::OnDisable() {
  if (Engine* e = Engine::TryGet())
    if (UISystem* ui = e->FindModule<UISystem>()) ui->UnregisterCanvas(this);
}

}  // namespace fl

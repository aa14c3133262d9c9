#include "engine/ui/Canvas.h"

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace fl {

namespace {

struct Projection {
  bool visible = false;
  Vector2 screen;
  float distance = 0;
  float pixelsPerUnit = 0;
};

Projection Project(const Canvas& c) {
  Projection p;
  Camera* cam = Camera::main();
  if (!cam) return p;
  Vector3 world = c.transform()->position();
  Vector3 s = cam->WorldToScreenPoint(world);
  if (s.z <= 0) return p;  // behind the camera
  p.visible = true;
  p.screen = {s.x, s.y};
  p.distance = s.z;
  if (c.worldScaleMode == WorldScaleMode::ConstantPixelSize) {
    p.pixelsPerUnit =
        uilayout::ScaleFactor(Input::screenSize(), c.referenceResolution, c.matchWidthOrHeight) * c.constantScale;
  } else {
    // Project one canvas unit along the camera's right to see how many pixels it covers.
    Vector3 side = cam->WorldToScreenPoint(world + cam->transform()->right() * c.worldUnitsPerCanvasUnit);
    p.pixelsPerUnit = Vector2::Distance({side.x, side.y}, p.screen);
  }
  return p;
}

}  // namespace

float Canvas::scaleFactor() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay)
    return uilayout::ScaleFactor(Input::screenSize(), referenceResolution, matchWidthOrHeight);
  Projection p = Project(*this);
  return p.visible ? p.pixelsPerUnit : 0.0f;
}

float Canvas::cameraDistance() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return 0.0f;
  return Project(*this).distance;
}

UIPlacement Canvas::RootPlacement() const {
  UIPlacement out;
  if (renderMode == RenderMode::ScreenSpaceOverlay) {
    Vector2 screen = Input::screenSize();
    float s = uilayout::ScaleFactor(screen, referenceResolution, matchWidthOrHeight);
    float w = screen.x / s, h = screen.y / s;
    out.rect = {-w * 0.5f, -h * 0.5f, w, h};
    out.world = Affine2D::Translate(screen.x * 0.5f, screen.y * 0.5f) * Affine2D::Scale(s, s);
    return out;
  }
  Projection p = Project(*this);
  Vector2 size{100, 100}, pivot{0.5f, 0.5f};
  if (auto* rt = GetComponent<RectTransform>()) {
    size = rt->sizeDelta;
    pivot = rt->pivot;
  }
  out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  out.visible = p.visible;
  Vector3 ls = transform()->localScale();
  out.world =
      Affine2D::Translate(p.screen.x, p.screen.y) * Affine2D::Scale(p.pixelsPerUnit * ls.x, p.pixelsPerUnit * ls.y);
  return out;
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::OnEnable() {
  UISystem::Get().RegisterCanvas(this);
  EventSystem::current();  // pointer events start flowing once there is a UI
}

void Canvas::OnDisable() {
  if (Engine* e = Engine::TryGet())
    if (UISystem* ui = e->FindModule<UISystem>()) ui->UnregisterCanvas(this);
}

}  // namespace fl

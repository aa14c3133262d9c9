/*
 * Turns a transform and lens settings into view and projection matrices, and uses them to convert
 * points between world, viewport and screen space. Enabled cameras enter a shared list held by the
 * engine and leave it when disabled; lookups sort that list by depth on request. Points go forward
 * through view, clip and viewport space to pixels, while the way back is solved from the field of
 * view or orthographic size instead of inverting a matrix. Both matrices are cached in mutable
 * members, so even const calls write to the object.
 */
#include "engine/camera/Camera.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace fl {

namespace {

// The enabled cameras of the running engine, in enable order.
class CameraList : public EngineModule {
 public:
  // A camera that is already listed keeps its place, and with it its rank among equal depths.
  void Add(Camera* c) {
    for (Camera* x : cameras_)
      if (x == c) return;
    cameras_.push_back(c);
  }
  void Remove(Camera* c) { std::erase(cameras_, c); }
  // Ordered by depth, ties in enable order.
  const std::vector<Camera*>& Sorted() {
    // Depth may change any time; a handful of cameras, so an insertion sort (stable,
    // allocation-free) on every call is cheapest.
    sorted_ = cameras_;
    for (size_t i = 1; i < sorted_.size(); ++i) {
      Camera* c = sorted_[i];
      size_t j = i;
      // The strict > keeps ties in order: depths 1, 0, 0 become 0, 0, 1 with the two zeros still
      // in enable order.
      while (j > 0 && sorted_[j - 1]->depth > c->depth) {
        sorted_[j] = sorted_[j - 1];
        --j;
      }
      sorted_[j] = c;
    }
    // Callers get a reference to a buffer that the next call refills, so a loop over it should not
    // ask for the list again.
    return sorted_;
  }

 private:
  std::vector<Camera*> cameras_;
  std::vector<Camera*> sorted_;
};

// Null without an engine; callers then skip registration or hand out an empty list.
CameraList* Cameras() {
  Engine* e = Engine::TryGet();
  return e ? &e->GetModule<CameraList>() : nullptr;
}

Vector2 ScreenPixels() {
  Vector2 s = Input::screenSize();
  // A screen without a size would make the divisions in ScreenToWorldPoint fail, so a portrait
  // size stands in.
  if (s.x <= 0 || s.y <= 0) s = {540, 960};
  return s;
}

}  // namespace

Camera* Camera::main() {
  const std::vector<Camera*>& cams = allCameras();
  for (Camera* c : cams)
    if (c->CompareTag(kMainCameraTag)) return c;
  return cams.empty() ? nullptr : cams.front();
}

const std::vector<Camera*>& Camera::allCameras() {
  static const std::vector<Camera*> none;
  CameraList* list = Cameras();
  return list ? list->Sorted() : none;
}

// At 540 x 960 with a rect 1 wide and 0.5 high this is 540 / 480 = 1.125. An empty viewport gives
// 1, which keeps the value usable as a divisor.
float Camera::aspect() const {
  Vector2 s = ScreenPixels();
  float w = s.x * rect.z;
  float h = s.y * rect.w;
  return h > 0 && w > 0 ? w / h : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
  // Left-handed view space (+z forward) straight into GL clip space: w = z, and
  // view z in [near, far] lands on NDC z in [-1, 1].
  const float n = nearClipPlane, f = farClipPlane, a = aspect();
  // The aspect is part of the key, so a resized screen or a changed rect rebuilds the matrix as
  // well.
  const ProjectionInputs inputs{n, f, fieldOfView, a, orthographicSize, orthographic};
  if (projectionValid_ && inputs == projectionOf_) return projection_;
  Matrix4x4& p = projection_;
  p = Matrix4x4{};
  projectionOf_ = inputs;
  projectionValid_ = true;
  if (orthographic) {
    const float size = orthographicSize > 0 ? orthographicSize : 1.0f;
    p.m[0][0] = 1.0f / (size * a);
    p.m[1][1] = 1.0f / size;
    p.m[2][2] = 2.0f / (f - n);
    p.m[3][2] = -(f + n) / (f - n);
    return p;
  }
  const float cot = 1.0f / std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  p.m[0][0] = cot / a;
  p.m[1][1] = cot;
  // With near 1 and far 3 this is 2 and m[3][2] is -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3
  // gives (6 - 3) / 3 = 1.
  p.m[2][2] = (f + n) / (f - n);
  p.m[2][3] = 1.0f;
  p.m[3][2] = -2.0f * f * n / (f - n);
  p.m[3][3] = 0.0f;
  return p;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // The camera's rotation and position only; its scale does not zoom.
  const Transform* t = transform();
  // The view is rebuilt only when the transform's stamp differs from the one it was built at.
  if (t->changeStamp() != viewStamp_) {
    view_ = Matrix4x4::View(t->position(), t->rotation());
    viewStamp_ = t->changeStamp();
  }
  return view_;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Matrix4x4 p = projectionMatrix();
  float cx = p.m[0][0] * view.x + p.m[1][0] * view.y + p.m[2][0] * view.z + p.m[3][0];
  float cy = p.m[0][1] * view.x + p.m[1][1] * view.y + p.m[2][1] * view.z + p.m[3][1];
  float cw = p.m[0][3] * view.x + p.m[1][3] * view.y + p.m[2][3] * view.z + p.m[3][3];
  if (std::fabs(cw) < 1e-12f) cw = 1e-12f;
  return {(cx / cw) * 0.5f + 0.5f, (cy / cw) * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 vp = WorldToViewportPoint(world);
  const Vector2 s = ScreenPixels();
  return {(rect.x + vp.x * rect.z) * s.x, (rect.y + vp.y * rect.w) * s.y, vp.z};
}

// Undoes WorldToScreenPoint, with screen.z as the depth along forward. At a 90 degree field of
// view, aspect 1 and depth 10, the right edge has nx = 1 and so x = 10.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector2 s = ScreenPixels();
  // A viewport without width or height has no position to recover, so its centre is used.
  const float vx = rect.z > 0 ? (screen.x / s.x - rect.x) / rect.z : 0.5f;
  const float vy = rect.w > 0 ? (screen.y / s.y - rect.y) / rect.w : 0.5f;
  const float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
  const float d = screen.z;
  float x, y;
  if (orthographic) {
    x = nx * orthographicSize * aspect();
    y = ny * orthographicSize;
  } else {
    const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    x = nx * d * tanHalf * aspect();
    y = ny * d * tanHalf;
  }
  const Transform* t = transform();
  const Quaternion q = t->rotation();
  return t->position() + q * Vector3::right() * x + q * Vector3::up() * y + q * Vector3::forward() * d;
}

void Camera::ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const {
  // The ray starts on the near plane. In perspective it fans out from the camera position through
  // that point; in orthographic mode all rays run parallel to forward.
  origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  if (orthographic) {
    direction = transform()->forward().normalized();
  } else {
    direction = (origin - transform()->position()).normalized();
  }
}

void Camera::OnEnable() {
  if (CameraList* list = Cameras()) list->Add(this);
}

void Camera::OnDisable() {
  if (CameraList* list = Cameras()) list->Remove(this);
}

}  // namespace fl

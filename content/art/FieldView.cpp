/*
 * Reads the field camera's settings from JSON, keeps them in one shared FieldView and applies them
 * to virtual cameras. LoadFieldView parses into a separate value and stores it on success;
 * FrameOverField reads the stored one and gets the tilt from PitchDegrees. A camera framed before
 * loading gets the defaults.
 */
#include "content/art/FieldView.h"

#include <cmath>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"

namespace fl::content {

namespace {
FieldView& Loaded() {
  static FieldView view;
  return view;
}
}  // namespace

// Takes the angle down to the point and subtracts how far below the screen's centre it should
// appear. With the defaults, atan2(34, 26) is about 52.6 degrees, 0.62 from the top gives 0.24 and
// about 7.9 degrees, so the pitch is about 44.7.
float FieldView::PitchDegrees() const {
  const float back = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  const float toPoint = std::atan2(offset.y, back);
  const float ndc = (figureFromTop - 0.5f) * 2.0f;  // below the screen's centre
  const float below = std::atan(ndc * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad));
  return (toPoint - below) * Mathf::Rad2Deg;
}

FieldView ReadFieldView(AssetReader& r) {
  FieldView v;
  AssetReader f = r.Child("field");
  if (!r.ok()) return v;
  v.offset = f.Vec3("offset", v.offset);
  v.fieldOfView = f.Float("fieldOfView", v.fieldOfView);
  v.figureFromTop = f.Float("figureFromTop", v.figureFromTop);
  if (f.ok() && !(v.offset.y > 0)) f.Fail("offset", "the camera must sit above what it follows (y > 0)");
  if (f.ok() && !(v.fieldOfView >= 10 && v.fieldOfView <= 120)) f.Fail("fieldOfView", "expected 10..120 degrees");
  if (f.ok() && !(v.figureFromTop > 0.05f && v.figureFromTop < 0.95f)) f.Fail("figureFromTop", "expected 0.05..0.95");
  return v;
}

bool LoadFieldView(AssetErrors* errors, const std::string& file) {
  const std::string path = file.empty() ? AssetDatabase::ContentRoot() + "/art/camera.json" : file;
  JsonValue root = AssetDatabase::ReadFile(path, errors);
  if (!errors->ok()) return false;
  AssetReader r(root, path, "$", errors);
  FieldView v = ReadFieldView(r);
  if (!errors->ok()) return false;
  // Stored only after both error checks, so a failed read leaves the previous view whole.
  Loaded() = v;
  return true;
}

const FieldView& FieldViewDef() { return Loaded(); }

void FrameOverField(VirtualCamera* cam) {
  const FieldView& v = FieldViewDef();
  cam->followOffset = v.offset;
  cam->lens.fieldOfView = v.fieldOfView;
  const float pitch = v.PitchDegrees() * Mathf::Deg2Rad;
  // Looking along the offset's horizontal direction, reversed.
  Vector3 ahead{-v.offset.x, 0, -v.offset.z};
  const float len = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
  // A camera straight above its target has no horizontal direction; +z stands in and avoids
  // dividing by zero.
  ahead = len > 1e-4f ? ahead / len : Vector3{0, 0, 1};
  cam->transform()->SetRotation(
      Quaternion::LookRotation(Vector3{ahead.x * std::cos(pitch), -std::sin(pitch), ahead.z * std::cos(pitch)}));
}

}  // namespace fl::content

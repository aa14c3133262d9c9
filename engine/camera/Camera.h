#pragma once
// A camera: what the renderer draws from. Cameras render only the layers of their
// culling mask, in depth order (lower depth first). The main camera is the enabled
// camera tagged "MainCamera" (the first one when several are).
#include <cstdint>

#include "engine/core/GameObject.h"

namespace fl {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
 public:
  float fieldOfView = 50.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  uint32_t cullingMask = 0xFFFFFFFFu;
  float depth = 0.0f;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = Color::Hex(0x9FD3F2);
  // Normalised viewport rectangle: x, y, width, height in [0, 1].
  Vector4 rect{0, 0, 1, 1};

  // The tag of the camera main() prefers.
  static constexpr const char* kMainCameraTag = "MainCamera";
  // The enabled camera tagged kMainCameraTag, else the first by depth; nullptr when none.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();  // enabled cameras, sorted by depth

  float aspect() const;  // from the screen size and rect
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 worldToCameraMatrix() const;  // view matrix
  // Screen points are pixels with the origin bottom-left; z is the distance in
  // front of the camera (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // A ray from the camera through a screen point: origin and normalised direction.
  void ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The matrices as last built, reused while what they are built from is
  // unchanged (UI and HUD code project points many times a frame).
  struct ProjectionInputs {
    float nearPlane, farPlane, fieldOfView, aspect, orthographicSize;
    bool orthographic;
    bool operator==(const ProjectionInputs&) const = default;
  };
  mutable Matrix4x4 view_;
  mutable uint32_t viewStamp_ = 0;  // the transform's change stamp view_ was built at; 0: none
  mutable Matrix4x4 projection_;
  mutable ProjectionInputs projectionOf_{};
  mutable bool projectionValid_ = false;
};

}  // namespace fl

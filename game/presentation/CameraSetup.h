#pragma once
// Tuning controls for a camera: its follow offset axis by axis and its zoom.
#include "engine/core/GameObject.h"

namespace fl {

class VirtualCamera;

class CameraSetup : public Behaviour {
 public:
  Ref<VirtualCamera> currentCamera;  // may be empty
  Ref<VirtualCamera> transposer;     // the camera whose follow offset is tuned; taken from currentCamera at start

  void SetCameraPositionX(float x);
  void SetCameraPositionY(float y);
  void SetCameraPositionZ(float z);
  void SetZoom(float fieldOfView);  // degrees

 protected:
  void Start() override;
};

}  // namespace fl

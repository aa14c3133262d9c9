#pragma once
// A second drag reader for a look camera, working from the touch list: fingers
// that begin off the UI are tracked by id, and their movement moves an object
// across the ground. Scenes that drag with MoveLookCamTarget leave it out.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace fl {

class EventSystem;

class LookCameraScript : public Behaviour {
 public:
  float xSensitivity = 1.0f;
  float ySensitivity = 1.0f;
  Vector2 delta;                                 // movement of the tracked fingers this frame, screen pixels
  Ref<Transform> movableObject;                  // moved on x and z; may be empty
  std::vector<std::string> _availableTouchesId;  // tracked finger ids as decimal text
  EventSystem* _eventSystem = nullptr;  // the engine's UI event system (lives as long as the engine); may be null
  int _touchLimit = 10;                 // a new finger is tracked while at most this many are
  // Whether a touch belongs to a tracked finger: its id (decimal text) is in _availableTouchesId.
  std::function<bool(const Touch&)> m_IsTouchAvailable;

  LookCameraScript();

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Forget(int fingerId);
  Vector3 _tempPos;
};

}  // namespace fl

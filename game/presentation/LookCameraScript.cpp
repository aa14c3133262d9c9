/*
 * Update adds up the movement of the tracked fingers in delta, and LateUpdate turns the sum into a
 * shift of the movable object and clears it. A finger is tracked from a touch that begins off the
 * UI until it ends or is cancelled. The list of ids is shared by the touch test, Update and
 * Forget.
 */
#include "game/presentation/LookCameraScript.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/core/LevelManager.h"

namespace fl {

LookCameraScript::LookCameraScript() {
  // Searches the list at the time of the call, so fingers added after construction are found.
  m_IsTouchAvailable = [this](const Touch& t) {
    const std::string id = std::to_string(t.fingerId);
    return std::find(_availableTouchesId.begin(), _availableTouchesId.end(), id) != _availableTouchesId.end();
  };
}

void LookCameraScript::Start() {
  Input::simulateMouseWithTouches = true;
  Engine* engine = Engine::TryGet();
  _eventSystem = engine ? engine->FindModule<EventSystem>() : nullptr;
  if (!_eventSystem) LogInfo("Scene has no Event System!");
}

void LookCameraScript::Forget(int fingerId) {
  auto it = std::find(_availableTouchesId.begin(), _availableTouchesId.end(), std::to_string(fingerId));
  if (it != _availableTouchesId.end()) _availableTouchesId.erase(it);
}

void LookCameraScript::Update() {
  const std::vector<Touch>& touches = Input::touches();
  if (touches.empty()) {
    LogInfo("No Touch found");
    return;
  }
  for (const Touch& t : touches) {
    LogInfo(std::to_string(touches.size()));
    // Without an event system no finger is ever tracked. The count is compared before the new
    // finger is added, so with a limit of 10 an eleventh is still taken, as 10 <= 10.
    if (t.phase == TouchPhase::Began && _eventSystem && !_eventSystem->IsPointerOverGameObject(t.fingerId) &&
        static_cast<int>(_availableTouchesId.size()) <= _touchLimit) {
      LogInfo("StartedValidTouch");
      if (LevelManager* level = LevelManager::instance.get()) level->SetLookCamera(true);
      _availableTouchesId.push_back(std::to_string(t.fingerId));
    }
    if (_availableTouchesId.empty()) continue;
    const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // Comes before the finger is forgotten, so the last movement of an ending touch still counts.
    if (m_IsTouchAvailable && m_IsTouchAvailable(t)) delta += t.deltaPosition;
    // An ending finger forgets its own id, whichever finger went down first.
    if (ended) Forget(t.fingerId);
  }
}

void LookCameraScript::LateUpdate() {
  if (movableObject) {
    _tempPos = movableObject->position();
    // The object moves against the drag, and screen y becomes world z: a delta.x of 50 at
    // sensitivity 1 and a 0.02 second frame lowers x by 1.
    _tempPos.x -= delta.x * xSensitivity * Time::deltaTime;
    _tempPos.z -= delta.y * ySensitivity * Time::deltaTime;
    movableObject->SetPosition(_tempPos);
  }
  // Cleared even when there is nothing to move, or the movement would pile up and land in one jump
  // once an object is set.
  delta = Vector2::zero();
}

}  // namespace fl

/*
 * Ranks the live virtual cameras and runs the directors in two stages, one per physics step and
 * one late in the frame. Each director belongs to one stage at a time, chosen by its update
 * method. A stage updates the virtual cameras before its directors, which call back into Best() to
 * pick their shot.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraDirector.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"

namespace fl {

uint64_t CameraSystem::Register(VirtualCamera* camera) {
  if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
  // Registering again adds no second entry but still returns a higher stamp, so the camera wins
  // ties as the latest.
  return ++nextStamp_;
}

void CameraSystem::Unregister(VirtualCamera* camera) { std::erase(cameras_, camera); }

void CameraSystem::Register(CameraDirector* director) {
  if (std::find(directors_.begin(), directors_.end(), director) == directors_.end()) directors_.push_back(director);
}

void CameraSystem::Unregister(CameraDirector* director) { std::erase(directors_, director); }

// Null when no registered camera is live.
VirtualCamera* CameraSystem::Best() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras_) {
    if (!c->isLive()) continue;
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->activationStamp() > best->activationStamp()))
      best = c;
  }
  return best;
}

template <class InStage>
void CameraSystem::RunStage(float dt, InStage inStage) {
  bool any = false;
  for (CameraDirector* d : directors_) any = any || inStage(d);
  // Without a director in this stage the virtual cameras are not updated either.
  if (!any) return;
  // Cameras move first, then the directors of this stage read them.
  for (VirtualCamera* c : cameras_) c->UpdateCameraState(dt);
  // A director's callback may switch cameras or directors on and off.
  stepping_.assign(directors_.begin(), directors_.end());
  for (CameraDirector* d : stepping_)
    if (inStage(d) && std::find(directors_.begin(), directors_.end(), d) != directors_.end())
      d->Step(d->ignoreTimeScale ? Time::unscaledDeltaTime : dt);
}

void CameraSystem::OnFixedStep(float dt) {
  RunStage(dt, [](CameraDirector* d) { return d->updateMethod == 0; });
}

void CameraSystem::OnLateUpdate(float dt) {
  RunStage(dt, [](CameraDirector* d) { return d->updateMethod != 0; });
}

}  // namespace fl

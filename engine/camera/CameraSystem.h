#pragma once
// Keeps the live virtual cameras and the directors, and steps the directors:
// those with update method 0 after each physics step, the others after the
// behaviours' LateUpdate.
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"

namespace fl {

class VirtualCamera;
class CameraDirector;

class CameraSystem : public EngineModule {
 public:
  // After physics and the other modules' late updates; before rendering.
  int order() const override { return 900; }
  void OnFixedStep(float dt) override;
  void OnLateUpdate(float dt) override;

  // Returns the activation stamp for priority ties.
  uint64_t Register(VirtualCamera* camera);
  void Unregister(VirtualCamera* camera);
  void Register(CameraDirector* director);
  void Unregister(CameraDirector* director);

  const std::vector<VirtualCamera*>& virtualCameras() const { return cameras_; }
  // The live camera that wins: highest priority, then most recent activation.
  VirtualCamera* Best() const;

 private:
  template <class InStage>
  void RunStage(float dt, InStage inStage);

  std::vector<VirtualCamera*> cameras_;     // enabled and active
  std::vector<CameraDirector*> directors_;  // enabled and active
  std::vector<CameraDirector*> stepping_;   // the directors of the stage being run
  uint64_t nextStamp_ = 0;
};

}  // namespace fl

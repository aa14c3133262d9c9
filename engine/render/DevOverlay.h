#pragma once
// The developer overlay (--dev): the frame's work time, renderer figures, object count, the
// time scale, and the scene hierarchy with each object's active state, tag, layer
// and transform. Drawn after the scene and after screenshots, so captures never
// show it. The app creates it only in developer runs; F1 hides and shows it.
#include <memory>

#include "engine/core/Engine.h"

namespace fl {

class DevOverlay : public EngineModule {
 public:
  DevOverlay();
  ~DevOverlay() override;

  int order() const override { return 1001; }  // right after the renderer
  void OnRender() override;

  bool visible = true;
  // True once the overlay could set itself up (needs the renderer and Dear ImGui).
  bool ready() const;
  // Rows shown in the hierarchy at the last draw (objects in open branches).
  int shownHierarchyRows() const { return shownRows_; }

 private:
  struct State;
  std::unique_ptr<State> s_;
  int shownRows_ = 0;
  // The frame timer's figures, smoothed over about ten frames (ms).
  float smoothedWorkMs_ = 0;
  float smoothedSimulationMs_ = 0;
  float smoothedRenderMs_ = 0;
  bool warned_ = false;
};

}  // namespace fl

#pragma once
// Measures what each frame costs the processor: the work from the start of the
// frame to the end of presenting it, without the wait for the next frame, split
// into the render stage (interface draw list, scene drawing, overlay, presenting)
// and the simulation (everything else). The loop that runs the engine marks the
// frame; the render stage is timed by the module itself.
#include <climits>
#include <cstdint>

#include "engine/core/Engine.h"

namespace fl {

// One frame's processor time, milliseconds of the real clock.
struct FrameCost {
  double workMs = 0;        // simulation + render
  double simulationMs = 0;  // input, updates, physics, routines, destroys, scene loads
  double renderMs = 0;      // the render stage and presenting
};

class FrameTimer : public EngineModule {
 public:
  FrameTimer();

  // First in the render stage: its start.
  int order() const override { return INT_MIN; }
  void OnRender() override;

  // The loop calls these around each frame: before input and Engine::Tick, before
  // swapping buffers, and once the frame is shown. Without BeginPresent the frame
  // has nothing to present.
  void BeginFrame();
  void BeginPresent();
  void EndFrame();

  // The last frame EndFrame closed; zero before the first.
  const FrameCost& last() const { return last_; }
  // Frames closed so far.
  int64_t frames() const { return frames_; }

  // The render stage's end, marked by a companion module that runs last in it.
  void MarkRenderStageEnd();

 private:
  int64_t frameStart_ = -1;    // steady-clock nanoseconds; -1 outside a frame
  int64_t stageStart_ = -1;    // start of this frame's render stage, -1 if none yet
  int64_t stageNs_ = 0;        // render stage time of this frame
  int64_t presentStart_ = -1;  // -1 until BeginPresent
  FrameCost last_;
  int64_t frames_ = 0;
};

}  // namespace fl

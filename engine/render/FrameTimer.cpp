/*
 * Splits a frame's elapsed time into render and simulation parts using steady-clock stamps.
 * BeginFrame resets the stamps, OnRender and the end-of-stage module bracket the render stage, and
 * EndFrame does the sums. A stamp of -1 means that interval is not open.
 */
#include "engine/render/FrameTimer.h"

#include <algorithm>
#include <chrono>

namespace fl {

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Runs last in the render stage and tells the timer it is over.
class RenderStageEnd : public EngineModule {
 public:
  int order() const override { return INT_MAX; }
  void OnRender() override {
    if (FrameTimer* t = Engine::Get().FindModule<FrameTimer>()) t->MarkRenderStageEnd();
  }
};

}  // namespace

FrameTimer::FrameTimer() { Engine::Get().GetModule<RenderStageEnd>(); }

void FrameTimer::OnRender() { stageStart_ = NowNs(); }

void FrameTimer::MarkRenderStageEnd() {
  if (stageStart_ < 0) return;
  stageNs_ += NowNs() - stageStart_;
  // Closing the interval makes a second mark add nothing.
  stageStart_ = -1;
}

void FrameTimer::BeginFrame() {
  frameStart_ = NowNs();
  stageStart_ = -1;
  stageNs_ = 0;
  presentStart_ = -1;
}

void FrameTimer::BeginPresent() { presentStart_ = NowNs(); }

void FrameTimer::EndFrame() {
  if (frameStart_ < 0) return;
  const int64_t now = NowNs();
  const int64_t work = now - frameStart_;
  const int64_t present = presentStart_ >= 0 ? now - presentStart_ : 0;
  // Work of 10 ms with a 3 ms stage and 2 ms presenting gives 5 ms render and 5 ms simulation; the
  // cap keeps simulation from going negative.
  const int64_t render = std::min(work, stageNs_ + present);
  last_.workMs = static_cast<double>(work) * 1e-6;
  last_.renderMs = static_cast<double>(render) * 1e-6;
  last_.simulationMs = static_cast<double>(work - render) * 1e-6;
  ++frames_;
  frameStart_ = -1;
}

}  // namespace fl

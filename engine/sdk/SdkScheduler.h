#pragma once
// Delivers the stand-in SDKs' answers on the main thread on later frames, after a
// delay of unscaled time (ads and consent run on while the game is paused).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"

namespace fl {

// Pending answers of the stand-ins, by due time.
class SdkScheduler : public EngineModule {
 public:
  // Runs `fn` once `delaySeconds` of unscaled time have passed, never in the frame
  // that asked; answers that fall due in one frame run by due time, then in the
  // order they were asked for.
  // Main thread only. Without a running engine, `fn` is posted to the main thread
  // instead.
  static void After(float delaySeconds, std::function<void()> fn);
  // Runs `fn` next frame.
  static void NextFrame(std::function<void()> fn) { After(0.0f, std::move(fn)); }

  size_t pending() const { return entries_.size(); }

  int order() const override { return -100; }
  void OnUpdate(float dt) override;

 private:
  struct Entry {
    double due = 0;     // unscaled time
    int64_t frame = 0;  // frame that asked
    uint64_t seq = 0;
    std::function<void()> fn;
  };
  std::vector<Entry> entries_;
  std::vector<Entry> due_;  // scratch, reused every frame
  uint64_t nextSeq_ = 0;
};

}  // namespace fl

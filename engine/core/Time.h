#pragma once
// Frame time of the engine. Written by the engine only, except timeScale and
// targetFrameRate, which the game sets.
#include <cstdint>

namespace fl {

struct Time {
  // Seconds of game time the current frame covers: the unscaled step capped at
  // maximumDeltaTime, times timeScale. Inside FixedUpdate and the physics
  // messages it equals fixedDeltaTime.
  static inline float deltaTime = 0.0f;
  static inline float unscaledDeltaTime = 0.0f;
  static inline float smoothDeltaTime = 0.0f;
  // Game time since start-up (scaled), and real time since start-up. Headless runs
  // use a virtual real-time clock that advances by the unscaled step.
  static inline double time = 0.0;
  static inline double unscaledTime = 0.0;
  static inline double realtimeSinceStartup = 0.0;
  static inline double fixedTime = 0.0;
  // 1 is normal speed; 0 freezes game-time waits, fixed steps and frame movement.
  static inline float timeScale = 1.0f;
  static inline float fixedDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline int targetFrameRate = -1;
  static inline int64_t frameCount = 0;
  // True while FixedUpdate and the physics step run.
  static inline bool inFixedTimeStep = false;
};

}  // namespace fl

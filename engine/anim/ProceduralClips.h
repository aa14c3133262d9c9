#pragma once
// Ready-made clips for code-built models: every track is additive on the rest
// pose of the child it names, so one clip fits soldiers of any size. Paths are
// relative to the animator's model ("" = the model root).
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"

namespace fl {

struct ProceduralClips {
  // The four limbs of a figure; an empty path leaves that limb still.
  struct Limbs {
    std::string armLeft, armRight, legLeft, legRight;
  };

  // Looping vertical bob of `path` by `height` units, one up-and-down per `period` seconds.
  static std::shared_ptr<AnimationClip> Bob(const std::string& path, float height = 0.08f, float period = 0.4f);
  // "Run": arms and legs swing about their local X axis by +-`degrees`, each arm
  // against the leg on its side, one stride per `period`; `body` bobs twice per stride.
  static std::shared_ptr<AnimationClip> Swing(const Limbs& limbs, float degrees = 35.0f, float period = 0.5f,
                                              const std::string& body = "", float bob = 0.06f);
  // "Idle": slow breathing of `body` (scale up by `amount` and back) every `period` seconds.
  static std::shared_ptr<AnimationClip> Idle(const std::string& body, float amount = 0.03f, float period = 2.0f);
  // "Shoot": `path` kicks back by `distance` along its local -Z and tips up by
  // `degrees`, then settles; looping once per `period` (a shot each pass, with an
  // event "Shoot" at the kick).
  static std::shared_ptr<AnimationClip> Recoil(const std::string& path, float distance = 0.12f, float degrees = 8.0f,
                                               float period = 0.3f);
  // "Dead": `path` falls over backwards (90 degrees about X) in `fallTime`, lies
  // for `lieTime`, then sinks by `sink` units over `sinkTime`. Does not loop.
  static std::shared_ptr<AnimationClip> Fall(const std::string& path, float fallTime = 0.5f, float lieTime = 1.0f,
                                             float sink = 0.6f, float sinkTime = 1.0f);
  // Pop-in: scale from nearly 0 up past 1 by `overshoot`, then settle at 1, in `duration`.
  static std::shared_ptr<AnimationClip> ScaleIn(const std::string& path, float duration = 0.35f,
                                                float overshoot = 0.15f);
};

}  // namespace fl

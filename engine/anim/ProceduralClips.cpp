/*
 * Builds keyframed AnimationClips in code from a child path and a few sizes and times. Each
 * builder creates a clip of the wanted length, puts additive tracks on it and returns it, keeping
 * nothing between calls. Keys are added in rising time order, and in the looping clips the last
 * key of a track repeats its first pose, so the wrap does not jump. An offset that changes nothing
 * is 0 for position and rotation but 1 for scale.
 */
#include "engine/anim/ProceduralClips.h"

namespace fl {

namespace {

constexpr KeyInterpolation kSmooth = KeyInterpolation::EaseInOut;

// A limb swinging about X: forward at the start, back at half the period.
void AddSwing(AnimationClip& clip, const std::string& path, float degrees, float period, bool forwardFirst) {
  // An empty path elsewhere means the model root, so without this return a missing limb would
  // swing the whole figure.
  if (path.empty()) return;
  // The sign alone sets the phase: at 35 degrees one limb is keyed 35, -35, 35 and its opposite
  // -35, 35, -35.
  const float a = forwardFirst ? degrees : -degrees;
  clip.AddTrack(path, AnimProperty::LocalRotation, true)
      .Key(0.0f, Vector3{a, 0, 0}, kSmooth)
      .Key(period * 0.5f, Vector3{-a, 0, 0}, kSmooth)
      .Key(period, Vector3{a, 0, 0}, kSmooth);
}

}  // namespace

std::shared_ptr<AnimationClip> ProceduralClips::Bob(const std::string& path, float height, float period) {
  auto clip = AnimationClip::Create("Bob", period, true);
  clip->AddTrack(path, AnimProperty::LocalPosition, true)
      .Key(0.0f, Vector3{0, 0, 0}, kSmooth)
      .Key(period * 0.5f, Vector3{0, height, 0}, kSmooth)
      .Key(period, Vector3{0, 0, 0}, kSmooth);
  return clip;
}

std::shared_ptr<AnimationClip> ProceduralClips::Swing(const Limbs& limbs, float degrees, float period,
                                                      const std::string& body, float bob) {
  auto clip = AnimationClip::Create("Run", period, true);
  // Left arm goes with the right leg, right arm with the left leg.
  AddSwing(*clip, limbs.armLeft, degrees, period, true);
  AddSwing(*clip, limbs.legRight, degrees, period, true);
  AddSwing(*clip, limbs.armRight, degrees, period, false);
  AddSwing(*clip, limbs.legLeft, degrees, period, false);
  // A bob of 0 or less adds no track. With a period of 0.5 the peaks fall at 0.125 and 0.375 s.
  // Unlike a limb path, an empty `body` is not skipped: it moves the root.
  if (bob > 0) {
    // Highest between foot falls: twice per stride.
    clip->AddTrack(body, AnimProperty::LocalPosition, true)
        .Key(0.0f, Vector3{0, 0, 0}, kSmooth)
        .Key(period * 0.25f, Vector3{0, bob, 0}, kSmooth)
        .Key(period * 0.5f, Vector3{0, 0, 0}, kSmooth)
        .Key(period * 0.75f, Vector3{0, bob, 0}, kSmooth)
        .Key(period, Vector3{0, 0, 0}, kSmooth);
  }
  return clip;
}

std::shared_ptr<AnimationClip> ProceduralClips::Idle(const std::string& body, float amount, float period) {
  auto clip = AnimationClip::Create("Idle", period, true);
  // The sides grow half as much as the height: an amount of 0.03 peaks at 1.03 in Y and 1.015 in X
  // and Z.
  clip->AddTrack(body, AnimProperty::LocalScale, true)
      .Key(0.0f, Vector3{1, 1, 1}, kSmooth)
      .Key(period * 0.5f, Vector3{1 + amount * 0.5f, 1 + amount, 1 + amount * 0.5f}, kSmooth)
      .Key(period, Vector3{1, 1, 1}, kSmooth);
  return clip;
}

std::shared_ptr<AnimationClip> ProceduralClips::Recoil(const std::string& path, float distance, float degrees,
                                                       float period) {
  auto clip = AnimationClip::Create("Shoot", period, true);
  // Shared by both tracks and the event, so "Shoot" fires at full recoil. A period of 0.3 kicks at
  // 0.045 s and is back at rest by 0.24 s, before the next pass.
  const float kick = period * 0.15f;
  clip->AddTrack(path, AnimProperty::LocalPosition, true)
      .Key(0.0f, Vector3{0, 0, 0})
      .Key(kick, Vector3{0, 0, -distance}, kSmooth)
      .Key(period * 0.8f, Vector3{0, 0, 0});
  clip->AddTrack(path, AnimProperty::LocalRotation, true)
      .Key(0.0f, Vector3{0, 0, 0})
      .Key(kick, Vector3{-degrees, 0, 0}, kSmooth)
      .Key(period * 0.8f, Vector3{0, 0, 0});
  clip->AddEvent(kick, "Shoot");
  return clip;
}

std::shared_ptr<AnimationClip> ProceduralClips::Fall(const std::string& path, float fallTime, float lieTime, float sink,
                                                     float sinkTime) {
  const float length = fallTime + lieTime + sinkTime;
  auto clip = AnimationClip::Create("Dead", length, false);
  // Negative X tips the top towards -Z: backwards for a figure facing +Z.
  clip->AddTrack(path, AnimProperty::LocalRotation, true).Key(0.0f, Vector3{0, 0, 0}).Key(fallTime, Vector3{-90, 0, 0});
  // The second zero key pins the body while it lies; without it the sinking would be spread over
  // the whole clip. With times 0.5, 1 and 1 it starts to sink at 1.5 s and ends at 2.5 s.
  clip->AddTrack(path, AnimProperty::LocalPosition, true)
      .Key(0.0f, Vector3{0, 0, 0})
      .Key(fallTime + lieTime, Vector3{0, 0, 0}, kSmooth)
      .Key(length, Vector3{0, -sink, 0});
  return clip;
}

std::shared_ptr<AnimationClip> ProceduralClips::ScaleIn(const std::string& path, float duration, float overshoot) {
  auto clip = AnimationClip::Create("ScaleIn", duration, false);
  // An overshoot of 0.15 over 0.35 s goes from 0.01 to 1.15 at 0.2275 s, then back to 1.
  const float peak = 1.0f + overshoot;
  clip->AddTrack(path, AnimProperty::LocalScale, true)
      .Key(0.0f, Vector3{0.01f, 0.01f, 0.01f}, kSmooth)
      .Key(duration * 0.65f, Vector3{peak, peak, peak}, kSmooth)
      .Key(duration, Vector3{1, 1, 1});
  return clip;
}

}  // namespace fl

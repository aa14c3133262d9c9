#pragma once
// Keyframed animation of a model's child transforms (and of named generic
// properties such as a UI image's colour), shared between animators.
//
// A track targets a child path relative to the animator's model ("Body/ArmR";
// "" is the model root) and one property. Additive tracks are relative to the
// pose the target had when an animator first bound it (its rest pose): position
// is added, rotation (Euler degrees) applied after the rest rotation, scale
// multiplied. That keeps procedural clips independent of a model's proportions.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fl {

enum class AnimProperty {
  LocalPosition,  // Vector3
  LocalRotation,  // Euler degrees, Vector3
  LocalScale,     // Vector3
  Active,         // x > 0.5 is active; no interpolation
  Float,          // x, through a named binding (AnimationBindings)
  Color,          // r g b a as x y z w, through a named binding
};

// How a key blends into the next one.
enum class KeyInterpolation { Linear, EaseInOut, Step };

struct AnimationKey {
  float time = 0;  // seconds from the clip start
  Vector4 value;   // x y z (w) as the property needs
  KeyInterpolation interpolation = KeyInterpolation::Linear;
};

struct AnimationTrack {
  std::string path;  // child path from the model root; "" = the root
  AnimProperty property = AnimProperty::LocalPosition;
  std::string binding;             // Float and Color: the registered binding name
  bool additive = false;           // relative to the rest pose (not for Active, Float, Color)
  std::vector<AnimationKey> keys;  // sorted by time; Key() keeps them sorted

  AnimationTrack& Key(float time, Vector3 v, KeyInterpolation i = KeyInterpolation::Linear);
  AnimationTrack& Key(float time, float v, KeyInterpolation i = KeyInterpolation::Linear);
  AnimationTrack& Key(float time, Color c, KeyInterpolation i = KeyInterpolation::Linear);
  // The value at `time`, holding the first and last keys outside their range.
  Vector4 Sample(float time) const;
};

struct AnimationEvent {
  float time = 0;    // seconds from the clip start, within [0, length]
  std::string name;  // passed to the animator's handlers
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds of one pass
  bool loop = true;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  AnimationTrack& AddTrack(std::string path, AnimProperty property, bool additive = false);
  AnimationTrack& AddBindingTrack(std::string path, AnimProperty property, std::string binding);
  AnimationClip& AddEvent(float time, std::string eventName);

  static std::shared_ptr<AnimationClip> Create(std::string name, float length, bool loop);
};

}  // namespace fl

/*
 * Builds clips from tracks and events and samples a track at a given time. Insertion keeps keys
 * and events sorted, which the binary search in Sample relies on.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace fl {

namespace {

// A key goes behind others of the same time, so two keys at one time make a jump from the first to
// the second.
void InsertSorted(std::vector<AnimationKey>& keys, AnimationKey k) {
  auto it =
      std::upper_bound(keys.begin(), keys.end(), k.time, [](float t, const AnimationKey& key) { return t < key.time; });
  keys.insert(it, k);
}

}  // namespace

AnimationTrack& AnimationTrack::Key(float time, Vector3 v, KeyInterpolation i) {
  InsertSorted(keys, {time, {v.x, v.y, v.z, 0}, i});
  return *this;
}

AnimationTrack& AnimationTrack::Key(float time, float v, KeyInterpolation i) {
  InsertSorted(keys, {time, {v, 0, 0, 0}, i});
  return *this;
}

AnimationTrack& AnimationTrack::Key(float time, Color c, KeyInterpolation i) {
  InsertSorted(keys, {time, {c.r, c.g, c.b, c.a}, i});
  return *this;
}

Vector4 AnimationTrack::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Past the two range checks `time` lies strictly inside the keys, so both neighbours exist.
  auto it =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& key) { return t < key.time; });
  const AnimationKey& b = *it;
  const AnimationKey& a = *(it - 1);
  if (a.interpolation == KeyInterpolation::Step || property == AnimProperty::Active) return a.value;
  const float span = b.time - a.time;
  float f = span > 0 ? (time - a.time) / span : 1.0f;
  // Between 0 at 1 s and 10 at 3 s, time 1.5 gives f = 0.25: linear 2.5, eased 1.5625.
  if (a.interpolation == KeyInterpolation::EaseInOut) f = f * f * (3.0f - 2.0f * f);
  const float s = 1.0f - f;
  // Euler angles blend as plain numbers: 350 to 370 turns 20 degrees forward, 350 to 10 turns 340
  // back.
  return {a.value.x * s + b.value.x * f, a.value.y * s + b.value.y * f, a.value.z * s + b.value.z * f,
          a.value.w * s + b.value.w * f};
}

AnimationTrack& AnimationClip::AddTrack(std::string path, AnimProperty property, bool additive) {
  AnimationTrack t;
  t.path = std::move(path);
  t.property = property;
  t.additive = additive && (property == AnimProperty::LocalPosition || property == AnimProperty::LocalRotation ||
                            property == AnimProperty::LocalScale);
  tracks.push_back(std::move(t));
  // The reference is good only until the next track is added, which may move the vector's
  // contents.
  return tracks.back();
}

AnimationTrack& AnimationClip::AddBindingTrack(std::string path, AnimProperty property, std::string binding) {
  AnimationTrack& t = AddTrack(std::move(path), property);
  t.binding = std::move(binding);
  return t;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string eventName) {
  AnimationEvent e{time, std::move(eventName)};
  auto it = std::upper_bound(events.begin(), events.end(), time,
                             [](float t, const AnimationEvent& ev) { return t < ev.time; });
  events.insert(it, std::move(e));
  return *this;
}

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, float length, bool loop) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  clip->loop = loop;
  return clip;
}

}  // namespace fl

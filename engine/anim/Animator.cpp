/*
 * Runs a state machine over a model's properties. State entry binds the clip's tracks to targets
 * and records a rest value for each readable property. Each Advance then moves the clock, fires
 * the events passed, takes at most one transition and writes the pose, blended from captured
 * values during a crossfade. Names become indices when the controller's version changes, so the
 * per-frame code works on indices. stateSerial_ ties the steps together: event handlers and
 * property writes can re-enter the animator, and a changed serial tells the outer call that its
 * state is gone. Play requests made while disabled or without a controller wait in pendingState_.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace fl {

namespace {

// GetCurrentStateName returns a reference, so the empty answer needs an object that outlives the
// call.
const std::string kNoState;

// Every property travels as a Vector4. Quaternions keep x, y, z, w order so that Q undoes V4
// exactly.
Vector4 V4(Vector3 v) { return {v.x, v.y, v.z, 0}; }
Vector4 V4(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 V3(const Vector4& v) { return {v.x, v.y, v.z}; }
Quaternion Q(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Weighting both ends, rather than adding a scaled difference to a, lands on b at t = 1 for finite
// values without rounding error.
Vector4 Lerp4(const Vector4& a, const Vector4& b, float t) {
  const float s = 1.0f - t;
  return {a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t};
}

// Bit-for-bit equal: a write of the same value changes nothing, while any other
// value (even -0 for 0) is written.
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// These properties are reached through an AnimationBindings index, the others through the
// Transform or its GameObject.
bool IsGeneric(AnimProperty p) { return p == AnimProperty::Float || p == AnimProperty::Color; }

// Exit time reached between two normalised times (prev, cur].
bool ExitReached(float exitTime, double prev, double cur, bool loop) {
  // Counts how many times the exit point has been passed. With exitTime 0.25, going from 1.2 to
  // 1.3 gives floor(1.05) = 1 against floor(0.95) + 1 = 1, so it is met; going on from 1.3 to 1.5
  // gives 1 against 2, so it is not met again in that pass.
  if (loop && exitTime < 1.0f) return std::floor(cur - exitTime) >= std::floor(prev - exitTime) + 1.0;
  return cur >= exitTime;
}

}  // namespace

Transform* Animator::model() const {
  Transform* m = model_.get();
  return m ? m : transform();
}

// Enters a state even if one was playing before the disable, so re-enabling restarts rather than
// resumes. registered_ is set before the controller test, so a controller assigned later starts at
// once.
void Animator::OnEnable() {
  Engine::Get().GetModule<AnimationSystem>().Register(this);
  registered_ = true;
  if (!controller_) return;
  if (controller_->version != resolvedVersion_) ResolveController();
  int s = pendingState_.empty() ? -1 : controller_->FindState(pendingState_);
  const bool usePending = s >= 0;
  if (s < 0) s = controller_->defaultStateIndex();
  pendingState_.clear();
  if (s < 0) return;
  const AnimationClip* c = controller_->states[static_cast<size_t>(s)].clip.get();
  // The clip length is known only now, so the normalised request becomes seconds here: 0.5 of a 2
  // second clip starts at 1.0. A negative pendingTime_ means a plain Play, which starts at 0.
  const double start = usePending && pendingTime_ >= 0 && c ? pendingTime_ * c->length : 0.0;
  pendingTime_ = -1.0f;
  Enter(s, 0.0f, start);
}

// registered_ drops first and regardless of the engine, because event firing checks it to stop
// when a handler disables this animator. The model keeps its last pose.
void Animator::OnDisable() {
  registered_ = false;
  if (Engine* e = Engine::TryGet()) e->GetModule<AnimationSystem>().Unregister(this);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  if (controller == controller_) return;
  controller_ = std::move(controller);
  // -1 marks the names as unresolved. transitions_ must be emptied as well, since its entries
  // point into the old controller, which may be freed once the pointer is replaced. Parameters go
  // too, so that the new defaults apply.
  resolvedVersion_ = -1;
  params_.clear();
  transitions_.clear();
  const int previous = state_;
  state_ = -1;
  if (!controller_) {
    // Nothing drives the model any more: it goes back to its rest pose.
    for (Binding& b : bindings_) b.track = nullptr;
    // With their tracks cleared, the bindings evaluate to their rest values, so one last pose
    // write restores the model.
    if (previous >= 0) ApplyPose();
    bindings_.clear();
    return;
  }
  ResolveController();
  if (!registered_) return;
  int s = pendingState_.empty() ? -1 : controller_->FindState(pendingState_);
  if (s < 0) s = controller_->defaultStateIndex();
  pendingState_.clear();
  pendingTime_ = -1.0f;
  for (Binding& b : bindings_) b.track = nullptr;  // the old clip's tracks go with the old controller
  if (s >= 0) Enter(s, 0.0f, 0.0);
}

// Rest values are written through temporary bindings before the lists are cleared. posed_ becomes
// false so that a crossfade entered before the next pose cuts instead of blending from a model
// this animator has not posed.
void Animator::SetModel(Transform* root) {
  // Leave the old hierarchy in its rest pose.
  for (const Rest& r : rests_) {
    Binding b;
    b.target = r.target;
    b.property = r.property;
    b.binding = r.binding;
    Write(b, r.value);
  }
  rests_.clear();
  bindings_.clear();
  model_ = root;
  posed_ = false;
  blendDuration_ = 0;
  Bind(false);
}

// Erasing rests shifts their indices, and bindings store such indices, so the bindings are dropped
// first and rebuilt afterwards. Surviving rests keep their original values, so the current
// animated pose is not mistaken for the rest pose.
void Animator::Rebind() {
  bindings_.clear();
  std::erase_if(rests_, [](const Rest& r) { return !r.target; });
  Bind(false);
}

// Rebuilds the index form of the controller's names. Parameters that already exist keep their
// values, so editing a controller in use does not reset them.
void Animator::ResolveController() {
  resolvedVersion_ = controller_->version;
  for (const AnimatorParameter& p : controller_->parameters) {
    if (ParamIndex(p.name) >= 0) continue;
    Param v;
    v.name = p.name;
    v.type = p.type;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    params_.push_back(std::move(v));
  }
  transitions_.clear();
  for (const AnimatorTransition& t : controller_->transitions) {
    Resolved r;
    r.transition = &t;
    r.from = t.from.empty() ? -1 : controller_->FindState(t.from);
    r.to = controller_->FindState(t.to);
    // An empty source name is a valid any-state transition, so a source counts as missing only
    // when it was named and not found. Such transitions are skipped whole.
    if ((!t.from.empty() && r.from < 0) || r.to < 0) {
      Log::Warning("Animator controller \"" + controller_->name + "\": transition " + t.from + " -> " + t.to +
                   " names a missing state");
      continue;
    }
    for (const AnimatorCondition& c : t.conditions) {
      int idx = ParamIndex(c.parameter);
      if (idx < 0) {
        // Undeclared: create it so a later Set finds the same slot.
        using M = AnimatorCondition::Mode;
        const AnimatorParameterType type = c.mode == M::If                             ? AnimatorParameterType::Trigger
                                           : c.mode == M::IfNot                        ? AnimatorParameterType::Bool
                                           : c.mode == M::Greater || c.mode == M::Less ? AnimatorParameterType::Float
                                                                                       : AnimatorParameterType::Int;
        ParamFor(c.parameter, type);
        idx = ParamIndex(c.parameter);
      }
      // One index is pushed per condition, in order; CheckTransitions pairs params[i] with
      // conditions[i].
      r.params.push_back(idx);
    }
    transitions_.push_back(std::move(r));
  }
}

int Animator::ParamIndex(std::string_view name) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Finds or creates the slot and stamps it with the caller's type, so the last setter decides which
// field the conditions read. The reference lasts until params_ next grows. Slots are only appended
// until a controller swap, which keeps the indices in transitions_ valid.
Animator::Param& Animator::ParamFor(std::string_view name, AnimatorParameterType type) {
  int i = ParamIndex(name);
  if (i < 0) {
    Param p;
    p.name = std::string(name);
    params_.push_back(std::move(p));
    i = static_cast<int>(params_.size()) - 1;
  }
  Param& p = params_[static_cast<size_t>(i)];
  p.type = type;
  return p;
}

void Animator::SetTrigger(std::string_view name) { ParamFor(name, AnimatorParameterType::Trigger).b = true; }
void Animator::ResetTrigger(std::string_view name) { ParamFor(name, AnimatorParameterType::Trigger).b = false; }
void Animator::SetBool(std::string_view name, bool value) { ParamFor(name, AnimatorParameterType::Bool).b = value; }
// Also reads triggers, which share the field: true from SetTrigger until a transition consumes it
// or it is reset.
bool Animator::GetBool(std::string_view name) const {
  const int i = ParamIndex(name);
  return i >= 0 && params_[static_cast<size_t>(i)].b;
}
void Animator::SetFloat(std::string_view name, float value) { ParamFor(name, AnimatorParameterType::Float).f = value; }
// Each type has its own field and nothing is converted: SetInteger with 3 does not make this
// return 3.
float Animator::GetFloat(std::string_view name) const {
  const int i = ParamIndex(name);
  return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) { ParamFor(name, AnimatorParameterType::Int).i = value; }
int Animator::GetInteger(std::string_view name) const {
  const int i = ParamIndex(name);
  return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}

void Animator::AddEventHandler(std::string eventName, std::function<void()> fn) {
  handlers_.push_back({std::move(eventName), std::move(fn)});
}

void Animator::RemoveEventHandlers(std::string_view eventName) {
  std::erase_if(handlers_, [&](const Handler& h) { return h.name == eventName; });
}

void Animator::Play(std::string_view state) { StartPlay(state, false, 0.0f, 0.0f); }
void Animator::Play(std::string_view state, float normalizedTime) { StartPlay(state, true, 0.0f, normalizedTime); }
void Animator::CrossFade(std::string_view state, float seconds, float normalizedTime) {
  StartPlay(state, true, seconds, normalizedTime);
}

// Common path of Play and CrossFade. Without a controller or while disabled, the request is stored
// and a later one replaces it. restart separates a plain Play, which leaves the same state
// running, from the calls that jump to a given time.
void Animator::StartPlay(std::string_view state, bool restart, float blendSeconds, float normalizedTime) {
  if (!controller_ || !registered_) {
    pendingState_ = std::string(state);
    pendingTime_ = restart ? normalizedTime : -1.0f;
    return;
  }
  if (controller_->version != resolvedVersion_) ResolveController();
  const int s = controller_->FindState(state);
  if (s < 0) {
    if (unknownState_ != state) {
      unknownState_ = std::string(state);
      Log::Warning("Animator on " + gameObject()->name() + ": no state \"" + unknownState_ + "\" in controller \"" +
                   controller_->name + "\"");
    }
    return;
  }
  if (!restart && s == state_) return;
  const AnimationClip* c = controller_->states[static_cast<size_t>(s)].clip.get();
  // Normalised time becomes seconds: 0.25 of a 4 second clip starts at 1.0. A state without a clip
  // starts at 0.
  Enter(s, blendSeconds, restart && c ? static_cast<double>(normalizedTime) * c->length : 0.0);
}

const std::string& Animator::GetCurrentStateName() const {
  if (!controller_ || state_ < 0) return kNoState;
  return controller_->states[static_cast<size_t>(state_)].name;
}

bool Animator::IsInState(std::string_view state) const { return state_ >= 0 && GetCurrentStateName() == state; }

const AnimationClip* Animator::clip() const {
  if (!controller_ || state_ < 0 || state_ >= static_cast<int>(controller_->states.size())) return nullptr;
  return controller_->states[static_cast<size_t>(state_)].clip.get();
}

// A state without a clip, or with a zero-length one, counts as fully played.
float Animator::normalizedTime() const {
  if (state_ < 0) return 0.0f;
  const AnimationClip* c = clip();
  if (!c || c->length <= 0) return 1.0f;
  return static_cast<float>(time_ / c->length);
}

// time_ itself is never wrapped or capped at the clip length, so passes can be counted and exit
// times above 1 reached. The sampling time is derived here: 5 seconds into a 2 second clip samples
// at 1 when looping and holds at 2 otherwise.
float Animator::SampleTime() const {
  const AnimationClip* c = clip();
  if (!c || c->length <= 0) return 0.0f;
  if (c->loop) return static_cast<float>(std::fmod(time_, static_cast<double>(c->length)));
  return static_cast<float>(std::min(time_, static_cast<double>(c->length)));
}

// Starts a state without writing the pose; a later ApplyPose does that. The serial is bumped even
// when the same state is re-entered, so calls in progress notice the restart.
void Animator::Enter(int state, float blendSeconds, double startTime) {
  state_ = state;
  ++stateSerial_;
  time_ = std::max(0.0, startTime);
  eventFrom_ = time_ - 1e-6;  // an event at the start time fires on the first update
  // Binding comes before the blend capture, because the new list also holds the old properties on
  // their way back to rest, and these must fade too.
  Bind(true);
  if (blendSeconds > 0 && posed_) {
    // The start values are read from the live model, so a crossfade that interrupts another
    // continues from the mixed pose. A value that cannot be read starts at its target, which gives
    // no visible fade.
    for (Binding& b : bindings_)
      if (!ReadCurrent(b, b.blendFrom)) b.blendFrom = TargetValue(b, SampleTime());
    blendDuration_ = blendSeconds;
    blendElapsed_ = 0;
  } else {
    blendDuration_ = 0;
  }
}

// Returns the index of the recorded rest value, recording the current one on first use. Later
// calls find that entry, so animated values never replace it. Gives -1 when the property cannot be
// read.
int Animator::RestFor(Transform* target, AnimProperty property, int binding) {
  for (size_t i = 0; i < rests_.size(); ++i) {
    const Rest& r = rests_[i];
    if (r.property == property && r.binding == binding && r.target.get() == target) return static_cast<int>(i);
  }
  Binding probe;
  probe.target = target;
  probe.property = property;
  probe.binding = binding;
  Vector4 v;
  if (!ReadCurrent(probe, v)) return -1;
  rests_.push_back({Ref<Transform>(target), property, binding, v});
  return static_cast<int>(rests_.size()) - 1;
}

// Builds the new list in scratch_ while bindings_ still holds the old one, then swaps them, so
// both buffers keep their capacity between state changes. Tracks whose path or named binding is
// not found are skipped.
void Animator::Bind(bool keepOld) {
  scratch_.clear();
  Transform* root = model();
  const AnimationClip* c = clip();
  if (c && root) {
    for (const AnimationTrack& track : c->tracks) {
      Transform* t = track.path.empty() ? root : root->Find(track.path);
      if (!t) continue;
      Binding b;
      b.track = &track;
      b.target = t;
      b.property = track.property;
      if (IsGeneric(track.property)) {
        b.binding = AnimationBindings::Find(track.binding);
        if (b.binding < 0) continue;
      }
      b.rest = RestFor(t, b.property, b.binding);
      scratch_.push_back(b);
    }
  }
  if (keepOld) {
    // Properties the new clip leaves alone return to their rest values.
    for (const Binding& old : bindings_) {
      if (old.rest < 0 || !old.target) continue;
      const bool covered = std::any_of(scratch_.begin(), scratch_.end(), [&](const Binding& b) {
        return b.property == old.property && b.binding == old.binding && b.target == old.target;
      });
      if (covered) continue;
      Binding reset = old;
      // Without a track, TargetValue yields the rest value. The entry stays in the list until
      // ApplyPose has written it and any blend is over.
      reset.track = nullptr;
      scratch_.push_back(reset);
    }
  }
  bindings_.swap(scratch_);
  scratch_.clear();
}

// Returns values in the form TargetValue produces, rotations as quaternions, so the two can be
// blended. False means the target is gone or the named binding gave no value.
bool Animator::ReadCurrent(const Binding& b, Vector4& out) const {
  Transform* t = b.target.get();
  if (!t) return false;
  switch (b.property) {
    case AnimProperty::LocalPosition:
      out = V4(t->localPosition());
      return true;
    case AnimProperty::LocalRotation:
      out = V4(t->localRotation());
      return true;
    case AnimProperty::LocalScale:
      out = V4(t->localScale());
      return true;
    case AnimProperty::Active:
      out = {t->gameObject()->activeSelf() ? 1.0f : 0.0f, 0, 0, 0};
      return true;
    case AnimProperty::Float:
    case AnimProperty::Color:
      return AnimationBindings::Get(b.binding, t->gameObject(), out);
  }
  return false;
}

// Gives the value a binding should have, before blending. Additive tracks build on the rest value,
// not on the last pose, so nothing accumulates over frames: a rest scale of 2 with a track value
// of 1.5 gives 3 each time. Without a rest value, the track is used as absolute.
Vector4 Animator::TargetValue(const Binding& b, float sampleTime) const {
  const Rest* rest = b.rest >= 0 ? &rests_[static_cast<size_t>(b.rest)] : nullptr;
  if (!b.track) return rest ? rest->value : Vector4{};
  const Vector4 raw = b.track->Sample(sampleTime);
  const bool additive = b.track->additive && rest;
  switch (b.property) {
    case AnimProperty::LocalPosition:
      return additive ? V4(V3(rest->value) + V3(raw)) : raw;
    case AnimProperty::LocalRotation: {
      // Rotation tracks hold Euler angles, while rests and blends hold quaternions, so the
      // conversion happens here.
      const Quaternion q = Quaternion::Euler(raw.x, raw.y, raw.z);
      return V4(additive ? Q(rest->value) * q : q);
    }
    case AnimProperty::LocalScale:
      return additive ? V4(Vector3::Scale(V3(rest->value), V3(raw))) : raw;
    default:
      return raw;
  }
}

void Animator::Write(const Binding& b, const Vector4& v) const {
  Transform* t = b.target.get();
  if (!t) return;
  // A bone held still keeps its value: the transform (and what follows it, such as
  // colliders and cached world values below it) is left alone.
  switch (b.property) {
    case AnimProperty::LocalPosition:
      if (!SameBits(t->localPosition(), V3(v))) t->SetLocalPosition(V3(v));
      break;
    case AnimProperty::LocalRotation: {
      const Quaternion q = Q(v).normalized();
      // What the transform would store (it normalises what it is given).
      if (!SameBits(t->localRotation(), q.normalized())) t->SetLocalRotation(q);
      break;
    }
    case AnimProperty::LocalScale:
      if (!SameBits(t->localScale(), V3(v))) t->SetLocalScale(V3(v));
      break;
    case AnimProperty::Active: {
      // Sampled values may lie between 0 and 1, so anything above a half counts as active.
      const bool active = v.x > 0.5f;
      if (t->gameObject()->activeSelf() != active) t->gameObject()->SetActive(active);
      break;
    }
    case AnimProperty::Float:
    case AnimProperty::Color:
      AnimationBindings::Set(b.binding, t->gameObject(), v);
      break;
  }
}

void Animator::ApplyPose() {
  const float sampleTime = SampleTime();
  // Share of the new state: 0.05 seconds into a 0.2 second blend gives 0.25. It is 1 when not
  // blending.
  const float w = blendDuration_ > 0 ? Mathf::Clamp01(blendElapsed_ / blendDuration_) : 1.0f;
  const uint32_t serial = stateSerial_;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Binding b = bindings_[i];  // a copy: writing may re-enter and rebind
    Vector4 v = TargetValue(b, sampleTime);
    if (w < 1.0f) {
      // Rotations need a spherical blend. Active is not blended, so it takes the new state's value
      // from the first frame.
      if (b.property == AnimProperty::LocalRotation)
        v = V4(Quaternion::Slerp(Q(b.blendFrom), Q(v), w));
      else if (b.property != AnimProperty::Active)
        v = Lerp4(b.blendFrom, v, w);
    }
    Write(b, v);
    // A write such as SetActive can run code that enters another state. The remaining values
    // belong to the old state and must not be written over it.
    if (stateSerial_ != serial) return;
  }
  posed_ = true;
  if (blendDuration_ > 0 && w >= 1.0f) blendDuration_ = 0;
  // Properties returning to rest have now been written in full, so they are released and other
  // code can drive them without being overwritten.
  if (blendDuration_ == 0) std::erase_if(bindings_, [](const Binding& b) { return b.track == nullptr; });
}

// Fires events in the range after from, up to and including to. Consecutive updates share a
// boundary, so an event exactly on it fires once. Nothing fires when time stands still or runs
// backwards.
bool Animator::FireEvents(double from, double to) {
  const AnimationClip* c = clip();
  if (!c || c->events.empty() || to <= from) return true;
  // Handlers may swap the controller: keep the clip alive while walking its events.
  const std::shared_ptr<const AnimationClip> keep = controller_->states[static_cast<size_t>(state_)].clip;
  const uint32_t serial = stateSerial_;
  auto fire = [&](const std::string& name) {
    onEvent.Invoke(name);
    // The conditions are tested again before each handler, so once one changes the state or
    // disables the animator, the rest are not called.
    for (size_t i = 0; i < handlers_.size() && registered_ && stateSerial_ == serial; ++i) {
      if (handlers_[i].name != name || !handlers_[i].fn) continue;
      std::function<void()> fn = handlers_[i].fn;  // the handler may add or remove handlers
      fn();
    }
    return registered_ && stateSerial_ == serial;
  };
  const double length = keep->length;
  if (!keep->loop || length <= 0) {
    for (const AnimationEvent& e : keep->events)
      if (from < e.time && e.time <= to && !fire(e.name)) return false;
    return true;
  }
  const double first = std::floor(from / length);
  const double last = std::min(std::floor(to / length), first + 64.0);  // a huge step fires at most 64 passes
  for (double k = first; k <= last; k += 1.0) {
    for (const AnimationEvent& e : keep->events) {
      // Places the event on the unwrapped time line. For a 2 second loop with an event at 0.5, a
      // step from 1.9 to 2.6 covers passes 0 and 1; the event lies at 0.5 and 2.5, and only the
      // second is in range.
      const double at = k * length + e.time;
      if (from < at && at <= to && !fire(e.name)) return false;
    }
  }
  return true;
}

// Takes the first transition that qualifies and returns, so an update makes at most one. Pass 0
// looks at any-state transitions, pass 1 at those leaving the current state.
void Animator::CheckTransitions(double prevTime) {
  const AnimationClip* c = clip();
  const double length = c ? c->length : 0.0;
  const bool loop = c && c->loop;
  // A state without a clip counts as played to 1, so exit times up to 1 are met at once.
  const double prevN = length > 0 ? prevTime / length : 1.0;
  const double curN = length > 0 ? time_ / length : 1.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Resolved& r : transitions_) {
      if (pass == 0 ? r.from != -1 : r.from != state_) continue;
      const AnimatorTransition& t = *r.transition;
      if (r.from == -1 && r.to == state_ && !t.canTransitionToSelf) continue;
      if (!t.hasExitTime && t.conditions.empty()) continue;  // would fire every frame
      if (t.hasExitTime && !ExitReached(t.exitTime, prevN, curN, loop)) continue;
      bool holds = true;
      for (size_t i = 0; i < t.conditions.size() && holds; ++i) {
        const AnimatorCondition& cond = t.conditions[i];
        const int pi = r.params[i];
        if (pi < 0) {
          holds = false;
          break;
        }
        const Param& p = params_[static_cast<size_t>(pi)];
        const float value = p.type == AnimatorParameterType::Float ? p.f : static_cast<float>(p.i);
        switch (cond.mode) {
          case AnimatorCondition::Mode::If:
            holds = p.type == AnimatorParameterType::Float ? p.f != 0
                    : p.type == AnimatorParameterType::Int ? p.i != 0
                                                           : p.b;
            break;
          case AnimatorCondition::Mode::IfNot:
            holds = !p.b;
            break;
          case AnimatorCondition::Mode::Greater:
            holds = value > cond.threshold;
            break;
          case AnimatorCondition::Mode::Less:
            holds = value < cond.threshold;
            break;
          case AnimatorCondition::Mode::Equals:
            holds = value == cond.threshold;
            break;
          case AnimatorCondition::Mode::NotEqual:
            holds = value != cond.threshold;
            break;
        }
      }
      if (!holds) continue;
      // Only triggers tested by the transition taken are cleared. Others stay set and can fire a
      // later one.
      for (int pi : r.params)
        if (pi >= 0 && params_[static_cast<size_t>(pi)].type == AnimatorParameterType::Trigger)
          params_[static_cast<size_t>(pi)].b = false;
      Enter(r.to, t.duration, 0.0);
      return;
    }
  }
}

// The order matters: events of the time just played fire before a transition can leave the state,
// and the pose comes last so that a state entered in this update is already visible.
void Animator::Advance(float dt) {
  if (!controller_ || !registered_) return;
  // Growing the controller's transition list can move its elements, so the pointers held in
  // transitions_ have to be refreshed along with the indices.
  if (controller_->version != resolvedVersion_) {
    const std::string current = GetCurrentStateName();
    ResolveController();
    const int s = controller_->FindState(current);
    if (s != state_) {
      if (s >= 0) {
        state_ = s;
      } else {
        Enter(controller_->defaultStateIndex(), 0.0f, 0.0);
      }
      Bind(false);
    }
  }
  if (state_ < 0 || state_ >= static_cast<int>(controller_->states.size())) return;
  const double step = static_cast<double>(dt) * speed * controller_->states[static_cast<size_t>(state_)].speed;
  // The blend ignores the state's own speed and runs forward even when speed is negative. With dt
  // 0.1, speed 2 and state speed 0.5, the clip moves 0.1 seconds and the blend 0.2.
  if (blendDuration_ > 0) blendElapsed_ += std::fabs(dt * speed);
  const double prev = time_;
  time_ = std::max(0.0, time_ + step);
  const uint32_t serial = stateSerial_;
  if (!FireEvents(eventFrom_, time_)) {
    // A handler entered another state, which has set its own time and event start. Pose it now
    // rather than leave the old pose for a frame, and do not overwrite eventFrom_.
    if (registered_ && stateSerial_ != serial) ApplyPose();
    return;
  }
  eventFrom_ = time_;
  CheckTransitions(prev);
  ApplyPose();
}

}  // namespace fl

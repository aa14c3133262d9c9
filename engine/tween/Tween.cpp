/*
 * Turns calls on small tween handles into edits of records held by the running engine's
 * TweenSystem. The factories ask the system for a fresh record, store the end value in it and
 * return a handle made of slot plus one and generation. Setters and state queries look the record
 * up again on each call, so a handle whose record is gone changes nothing and reports zero or
 * false. Sequences place steps at start times on their own record. Apart from completing,
 * rewinding and restarting, which act at once, values change only when the system ticks.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace fl {

namespace {

using Kind = TweenSystem::Kind;
using Record = TweenSystem::Record;

// Tweens may be used while no engine exists; callers then get nullptr and fall back to an empty
// handle, a zero count or no action.
TweenSystem* System() {
  Engine* e = Engine::TryGet();
  return e ? &e->GetModule<TweenSystem>() : nullptr;
}

Vector4 V4(Vector3 v) { return {v.x, v.y, v.z, 0}; }
Vector4 V4(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector4 V4(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// The bridge between handles and records.
struct TweenAccess {
  // Valid only after Find succeeded, or IsActive for a tween passed in: on the empty handle, index
  // 0 would wrap around to the largest uint32_t.
  static uint32_t Slot(const Tween& t) { return t.index_ - 1; }
  // Also hands back the system, so callers can go on to its slot-based methods without a second
  // lookup.
  static Record* Find(const Tween& t, TweenSystem*& sys) {
    sys = System();
    return sys ? sys->Find(t.index_, t.generation_) : nullptr;
  }
  // A handle for a fresh record of `kind`; `out` is nullptr when no engine runs.
  template <class H = Tween>
  static H Make(Kind kind, Object* target, float duration, Vector4 end, Record** out) {
    TweenSystem* sys = System();
    *out = nullptr;
    if (!sys) return H();
    const uint32_t slot = sys->Create(kind, target, duration);
    Record& r = sys->At(slot);
    // The end value is stored as given; Capture works out the final `to` at the start, which is
    // why SetRelative can still follow the factory.
    r.end = end;
    *out = &r;
    return H(slot + 1, r.generation);
  }
};

namespace {
template <class H = Tween>
H Make(Kind kind, Object* target, float duration, Vector4 end, Record** out) {
  return TweenAccess::Make<H>(kind, target, duration, end, out);
}
}  // namespace

// A null transform gives a record without a target: it runs its time and raises its callbacks but
// moves nothing.
Tween Tween::Move(Transform* t, Vector3 to, float duration) {
  Record* r;
  return Make(Kind::Position, t, duration, V4(to), &r);
}
Tween Tween::LocalMove(Transform* t, Vector3 to, float duration) {
  Record* r;
  return Make(Kind::LocalPosition, t, duration, V4(to), &r);
}
Tween Tween::Scale(Transform* t, Vector3 to, float duration) {
  Record* r;
  return Make(Kind::Scale, t, duration, V4(to), &r);
}
Tween Tween::Scale(Transform* t, float to, float duration) { return Scale(t, Vector3{to, to, to}, duration); }
// The angles become a single orientation here, so whole turns are lost: 370 degrees about one axis
// ends like 10. RotateBy keeps them.
Tween Tween::Rotate(Transform* t, Vector3 toEuler, float duration) {
  return Rotate(t, Quaternion::Euler(toEuler), duration);
}
Tween Tween::Rotate(Transform* t, Quaternion to, float duration) {
  Record* r;
  return Make(Kind::Rotation, t, duration, V4(to), &r);
}
Tween Tween::LocalRotate(Transform* t, Vector3 toEuler, float duration) {
  return LocalRotate(t, Quaternion::Euler(toEuler), duration);
}
Tween Tween::LocalRotate(Transform* t, Quaternion to, float duration) {
  Record* r;
  return Make(Kind::LocalRotation, t, duration, V4(to), &r);
}
Tween Tween::RotateBy(Transform* t, Vector3 eulerDelta, float duration) {
  Record* r;
  // The Euler angles are not turned into a quaternion, because ApplyPosition scales them by the
  // progress: a 720 degree spin stands at 180 degrees when a quarter is done.
  return Make(Kind::LocalRotateBy, t, duration, V4(eulerDelta), &r);
}
Tween Tween::PunchScale(Transform* t, Vector3 punch, float duration, int vibrato) {
  Record* r;
  Tween h = Make(Kind::PunchScale, t, duration, V4(punch), &r);
  if (r) r->vibrato = vibrato;
  return h;
}

Tween Tween::To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
                float duration) {
  Record* r;
  Tween h = Make(Kind::Float, target, duration, {to, 0, 0, 0}, &r);
  if (r) {
    // An empty function is left out rather than wrapped, since calling the wrapper would throw.
    // Without a getter the tween starts from zero; without a setter it only runs its time.
    if (getter) r->getter = [g = std::move(getter)] { return Vector4{g(), 0, 0, 0}; };
    if (setter) r->setter = [s = std::move(setter)](const Vector4& v) { s(v.x); };
  }
  return h;
}
Tween Tween::To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                float duration) {
  Record* r;
  Tween h = Make(Kind::Vector, target, duration, V4(to), &r);
  if (r) {
    if (getter) r->getter = [g = std::move(getter)] { return V4(g()); };
    if (setter) r->setter = [s = std::move(setter)](const Vector4& v) { s({v.x, v.y, v.z}); };
  }
  return h;
}
Tween Tween::To(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                float duration) {
  Record* r;
  Tween h = Make(Kind::Colour, target, duration, V4(to), &r);
  if (r) {
    if (getter) r->getter = [g = std::move(getter)] { return V4(g()); };
    // The channels travel as x, y, z and w, so alpha is blended along with the colour.
    if (setter) r->setter = [s = std::move(setter)](const Vector4& v) { s({v.x, v.y, v.z, v.w}); };
  }
  return h;
}
Tween Tween::DelayedCall(float delay, std::function<void()> fn, Object* target) {
  Record* r;
  // A tween of zero duration: Goto finishes it on the first tick that reaches the delay, and
  // completion calls `fn`. A later OnComplete on this handle would replace `fn`.
  Tween h = Make(Kind::Callback, target, 0.0f, {}, &r);
  if (r) {
    r->delay = std::max(0.0f, delay);
    r->onComplete = std::move(fn);
  }
  return h;
}

int Tween::Kill(Object* target, bool complete) {
  TweenSystem* sys = System();
  return sys ? sys->KillTarget(target, complete) : 0;
}
int Tween::KillAll(bool complete) {
  TweenSystem* sys = System();
  return sys ? sys->KillAll(complete) : 0;
}
int Tween::ActiveCount() {
  TweenSystem* sys = System();
  return sys ? sys->ActiveCount() : 0;
}

Tween& Tween::SetEase(Ease ease) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) r->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) r->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) {
    // A negative count is stored as -1 and 0 is raised to 1, so there is at least one pass: -5
    // gives -1, 0 gives 1, 3 stays 3.
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) r->unscaled = unscaledTime;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  // Read by Capture when the tween starts; a change after that does not alter the end value
  // already worked out.
  if (r) r->relative = relative;
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) r->autoKill = autoKill;
  return *this;
}
Tween& Tween::SetTarget(Object* target) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  // Transform kinds keep their target, because TransformOf casts it to Transform without a check
  // and another kind of object there would be undefined behaviour.
  if (r && r->kind != Kind::Position && r->kind != Kind::LocalPosition && r->kind != Kind::Scale &&
      r->kind != Kind::Rotation && r->kind != Kind::LocalRotation && r->kind != Kind::LocalRotateBy &&
      r->kind != Kind::PunchScale) {
    r->target = target;
    // Tells a tween that has no target from one whose target was freed; only the second is removed
    // by the system.
    r->hasTarget = target != nullptr;
  }
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) r->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) r->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) r->onStepComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) r->onComplete = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  // The record is marked now and freed at the end of a tick, but Find stops returning it at once,
  // so the handle goes dead here.
  if (r) sys_->Kill(TweenAccess::Slot(*this), complete);
}
void Tween::Complete() {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) sys_->Complete(TweenAccess::Slot(*this));
}
void Tween::Pause() {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  // The tick skips a root that is not playing, so its elapsed time stands still and Play resumes
  // at the same point.
  if (r) r->playing = false;
}
void Tween::Play() {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  // A completed tween kept by SetAutoKill(false) stays at its end; it needs Restart, or Rewind and
  // then Play, to run again.
  if (r && !r->completed) r->playing = true;
}
void Tween::Restart() {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  // Steps of a sequence are left alone, since the sequence that owns them dictates their time.
  if (r && r->parent == TweenSystem::kNone) sys_->Rewind(TweenAccess::Slot(*this), true);
}
void Tween::Rewind() {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r && r->parent == TweenSystem::kNone) sys_->Rewind(TweenAccess::Slot(*this), false);
}

// Stays true for a tween that completed with SetAutoKill(false), because its record is still held.
bool Tween::IsActive() const {
  TweenSystem* sys;
  return TweenAccess::Find(*this, sys) != nullptr;
}
bool Tween::IsPlaying() const {
  TweenSystem* sys;
  const Record* r = TweenAccess::Find(*this, sys);
  return r && r->playing && !r->completed;
}
bool Tween::IsComplete() const {
  TweenSystem* sys;
  const Record* r = TweenAccess::Find(*this, sys);
  return r && r->completed;
}
// Duration 2 with 3 loops gives 6, or 2 without the loops. For a sequence, one pass is the length
// built so far.
float Tween::Duration(bool includeLoops) const {
  TweenSystem* sys;
  const Record* r = TweenAccess::Find(*this, sys);
  if (!r) return 0.0f;
  if (!includeLoops) return r->duration;
  if (r->loops < 0) return -1.0f;
  return r->duration * static_cast<float>(r->loops);
}
float Tween::Elapsed() const {
  TweenSystem* sys;
  const Record* r = TweenAccess::Find(*this, sys);
  return r ? static_cast<float>(r->elapsed) : 0.0f;
}

// Starts with length 0 and grows with each step. The optional target ties the sequence's life to
// an object and lets Kill(target) find it.
Sequence Sequence::Create(Object* target) {
  Record* r;
  return Make<Sequence>(Kind::Sequence, target, 0.0f, {}, &r);
}

Sequence& Sequence::Append(Tween t) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  // The start is the length reached so far, so the step begins when everything before it has
  // ended. A tween that already belongs to a sequence is refused by AddToSequence.
  if (r && t.IsActive()) sys_->AddToSequence(TweenAccess::Slot(*this), TweenAccess::Slot(t), r->duration);
  return *this;
}
Sequence& Sequence::Join(Tween t) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  // lastAddedStart is where the previous step began, not where it ended. After appending steps of
  // 1 and 2 seconds, the second starts at 1, and so does a step joined now.
  if (r && t.IsActive()) sys_->AddToSequence(TweenAccess::Slot(*this), TweenAccess::Slot(t), r->lastAddedStart);
  return *this;
}
Sequence& Sequence::Insert(float time, Tween t) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r && t.IsActive()) sys_->AddToSequence(TweenAccess::Slot(*this), TweenAccess::Slot(t), time);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) {
    // The interval counts as a step of its own: after 1 second of content and a 0.5 interval, a
    // Join starts at 1 and an Append at 1.5.
    r->lastAddedStart = r->duration;
    r->duration += std::max(0.0f, seconds);
  }
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) {
    seconds = std::max(0.0f, seconds);
    for (TweenSystem::Item& it : r->items) it.start += seconds;
    // Must shift along with the items, or a following Join would start earlier than the step it
    // belongs to.
    r->lastAddedStart += seconds;
    r->duration += seconds;
  }
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) { return InsertCallback(-1.0f, std::move(fn)); }
Sequence& Sequence::JoinCallback(std::function<void()> fn) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (r) InsertCallback(r->lastAddedStart, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
  TweenSystem* sys_;
  Record* r = TweenAccess::Find(*this, sys_);
  if (!r) return *this;
  TweenSystem::Item it;
  it.start = time < 0 ? r->duration : time;  // negative: at the end (AppendCallback)
  it.callback = std::move(fn);
  r->lastAddedStart = it.start;
  // A callback past the end stretches the sequence; otherwise the playing time would stop before
  // reaching it.
  r->duration = std::max(r->duration, it.start);
  r->items.push_back(std::move(it));
  return *this;
}

}  // namespace fl

/*
 * Stores tweens in reusable slots and works out their values on each tick. OnUpdate adds the frame
 * time to each playing root and passes the total to Goto, which picks the pass and the eased
 * progress and has ApplyPosition write the value. For a sequence that write is EvaluateSequence,
 * which calls Goto for its steps, so sequences can nest. User callbacks may kill or add tweens
 * along the way, so slot and generation are checked again before going on. Kill only marks a
 * record; the end of the tick releases it.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace fl {

namespace {

// Generations are unique across engines, so a handle kept from an earlier engine
// never matches a record of a later one.
uint32_t g_nextGeneration = 0;

// t may lie outside 0 to 1 when an ease overshoots: from 0 to 10 at t = 1.1 gives 0 * -0.1 + 10 *
// 1.1 = 11.
Vector4 Lerp4(const Vector4& a, const Vector4& b, float t) {
  // a * (1 - t) + b * t gives exactly b at t = 1 and exactly a at t = 0.
  const float s = 1.0f - t;
  return {a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t};
}
Vector3 V3(const Vector4& v) { return {v.x, v.y, v.z}; }
Vector4 V4(Vector3 v) { return {v.x, v.y, v.z, 0}; }
Quaternion Q(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
Vector4 V4(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

// The ends are returned as stored, with no rounding from the interpolation, so a finished rotation
// is exactly its end value.
Quaternion SlerpExact(const Vector4& a, const Vector4& b, float t) {
  if (t == 0.0f) return Q(a);
  if (t == 1.0f) return Q(b);
  return Quaternion::SlerpUnclamped(Q(a), Q(b), t);
}

}  // namespace

TweenSystem& TweenSystem::Get() { return Engine::Get().GetModule<TweenSystem>(); }

uint32_t TweenSystem::Create(Kind kind, Object* target, float duration) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[slot];
  // A reused slot still carries data of its last tween. The reset clears it, and the new
  // generation makes old handles fail in Find.
  r = Record{};
  r.generation = ++g_nextGeneration;
  r.inUse = true;
  r.kind = kind;
  r.target = target;
  r.hasTarget = target != nullptr;
  r.duration = std::max(0.0f, duration);
  if (kind == Kind::Sequence || kind == Kind::PunchScale) r.ease = Ease::Linear;
  // Records begin as roots. Once AddToSequence gives one a parent, the next tick drops it from
  // this list.
  roots_.push_back(slot);
  return slot;
}

TweenSystem::Record* TweenSystem::Find(uint32_t index, uint32_t generation) {
  // Index 0 is the empty handle. Below, a killed record counts as gone even while it waits for its
  // release.
  if (index == 0 || index > records_.size()) return nullptr;
  Record& r = records_[index - 1];
  if (!r.inUse || r.killed || r.generation != generation) return nullptr;
  return &r;
}

// Asked after user code has run. The slot number alone proves nothing, since slots are reused.
bool TweenSystem::Alive(uint32_t slot, uint32_t generation) const {
  const Record& r = records_[slot];
  return r.inUse && !r.killed && r.generation == generation;
}

// The delay counts once and the passes multiply the duration: delay 1, duration 2 and 3 loops give
// 7. Endless loops count as one pass, which is what they get as a step of a sequence.
float TweenSystem::FullDuration(const Record& r) {
  const int passes = r.loops < 0 ? 1 : std::max(r.loops, 1);
  return r.delay + r.duration * static_cast<float>(passes);
}

// The transform a transform tween moves (their target is always one: SetTarget
// leaves it alone); null for every other kind, whose target may be any object,
// and when the target is gone.
Transform* TweenSystem::TransformOf(const Record& r) {
  switch (r.kind) {
    case Kind::Float:
    case Kind::Vector:
    case Kind::Colour:
    case Kind::Callback:
    case Kind::Sequence:
      return nullptr;
    default:
      return static_cast<Transform*>(r.target.get());
  }
}

// Runs once, when the delay is over. Rewind leaves `started` set, so replays use the same `from`
// and `to` instead of reading a value the tween has already moved.
void TweenSystem::Capture(Record& r) {
  Transform* tr = TransformOf(r);
  switch (r.kind) {
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::Scale: {
      if (!tr) return;
      const Vector3 start = r.kind == Kind::Position        ? tr->position()
                            : r.kind == Kind::LocalPosition ? tr->localPosition()
                                                            : tr->localScale();
      r.from = V4(start);
      // With a start of x = 3 and a relative end of 2, `to` becomes 5.
      r.to = r.relative ? V4(start + V3(r.end)) : r.end;
      break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      if (!tr) return;
      const Quaternion start = r.kind == Kind::Rotation ? tr->rotation() : tr->localRotation();
      Quaternion end = r.relative ? start * Q(r.end) : Q(r.end);
      // Shortest way: q and -q are the same orientation.
      if (Quaternion::Dot(start, end) < 0) end = {-end.x, -end.y, -end.z, -end.w};
      r.from = V4(start);
      r.to = V4(end);
      break;
    }
    case Kind::LocalRotateBy:
      if (!tr) return;
      // `from` is a quaternion here while `to` holds Euler degrees, and ApplyPosition relies on
      // that. SetRelative plays no part, as the angles are already an offset.
      r.from = V4(tr->localRotation());
      r.to = r.end;
      break;
    case Kind::PunchScale:
      if (!tr) return;
      r.from = V4(tr->localScale());
      r.to = r.end;
      break;
    case Kind::Float:
    case Kind::Vector:
    case Kind::Colour: {
      const Vector4 start = r.getter ? r.getter() : Vector4{};
      r.from = start;
      r.to = r.relative ? Vector4{start.x + r.end.x, start.y + r.end.y, start.z + r.end.z, start.w + r.end.w} : r.end;
      break;
    }
    case Kind::Callback:
    case Kind::Sequence:
      break;
  }
}

void TweenSystem::ApplyPosition(uint32_t slot, float e) {
  Record& r = records_[slot];
  Transform* tr = TransformOf(r);
  switch (r.kind) {
    case Kind::Position:
      if (tr) tr->SetPosition(V3(Lerp4(r.from, r.to, e)));
      break;
    case Kind::LocalPosition:
      if (tr) tr->SetLocalPosition(V3(Lerp4(r.from, r.to, e)));
      break;
    case Kind::Scale:
      if (tr) tr->SetLocalScale(V3(Lerp4(r.from, r.to, e)));
      break;
    case Kind::Rotation:
      if (tr) tr->SetRotation(SlerpExact(r.from, r.to, e));
      break;
    case Kind::LocalRotation:
      if (tr) tr->SetLocalRotation(SlerpExact(r.from, r.to, e));
      break;
    case Kind::LocalRotateBy:
      // The turn is applied on top of the stored start, not the current rotation, so rounding does
      // not build up from tick to tick.
      if (tr) tr->SetLocalRotation(e == 0.0f ? Q(r.from) : Q(r.from) * Quaternion::Euler(V3(r.to) * e));
      break;
    case Kind::PunchScale: {
      if (!tr) break;
      Vector3 scale = V3(r.from);
      // At and beyond both ends the stored scale is written unchanged. Inside, with vibrato 2, e =
      // 0.25 gives wave 1 and decay 0.75, so plus 0.75 of the punch; e = 0.75 gives wave -1 and
      // decay 0.25, so minus 0.25.
      if (e > 0.0f && e < 1.0f) {
        const float wave = std::sin(Mathf::PI * static_cast<float>(std::max(r.vibrato, 1)) * e);
        const float decay = r.vibrato > 1 ? 1.0f - e : 1.0f;
        scale += V3(r.to) * (wave * decay);
      }
      tr->SetLocalScale(scale);
      break;
    }
    case Kind::Float:
    case Kind::Vector:
    case Kind::Colour:
      if (r.setter) r.setter(Lerp4(r.from, r.to, e));
      break;
    case Kind::Callback:
      break;
    case Kind::Sequence:
      // An eased value of 1 or more is held at the exact duration, so an overshooting ease does
      // not run past the last step.
      EvaluateSequence(slot, e >= 1.0f ? static_cast<double>(r.duration) : static_cast<double>(e) * r.duration);
      break;
  }
}

// Moves a tween to an absolute time, delay included, which may lie before or after the last one.
// Roots get their running total; steps get the sequence time minus their start.
void TweenSystem::Goto(uint32_t slot, double elapsed) {
  Record& r = records_[slot];
  const uint32_t gen = r.generation;
  if (r.hasTarget && !r.target) {
    // The target was freed: the tween goes without touching anything.
    if (r.parent == kNone) r.killed = true;
    return;
  }
  if (elapsed < r.delay) {
    // Only a sequence moves its steps back before their start (loops, rewinds).
    if (r.started && r.lastLoop >= 0) {
      ApplyPosition(slot, 0.0f);
      if (!Alive(slot, gen)) return;
      // -1 means no pass has been applied since the start or the last rewind, so the start values
      // are written back once and not again for each earlier time.
      r.lastLoop = -1;
      r.completed = false;
    }
    return;
  }
  if (!r.started) {
    // Set before any user code runs, so a nested Goto from a callback does not capture the start a
    // second time.
    r.started = true;
    Capture(r);
    if (r.onStart) {
      r.onStart();
      if (!Alive(slot, gen)) return;
    }
  }

  // Only a root can loop forever. A step with endless loops plays one pass, because a sequence
  // needs a finite length.
  const bool endless = r.loops < 0 && r.parent == kNone;
  const int passes = r.loops < 0 ? 1 : std::max(r.loops, 1);
  const double t = elapsed - r.delay;
  int loop = 0;
  double fraction = 1.0;
  bool done;
  // Handled apart to avoid dividing by zero. The last pass is shown at its end at once, which is
  // how a delayed call fires.
  if (r.duration <= 0.0f) {
    done = !endless;
    loop = endless ? 0 : passes - 1;
  } else {
    done = !endless && t >= static_cast<double>(r.duration) * passes;
    if (done) {
      loop = passes - 1;
    } else {
      // With delay 1, duration 2 and elapsed 6, t is 5, so loop is 2 (the third pass) and fraction
      // is (5 - 4) / 2 = 0.5.
      loop = static_cast<int>(std::floor(t / r.duration));
      fraction = (t - static_cast<double>(loop) * r.duration) / r.duration;
    }
  }
  // Odd Yoyo passes mirror the position before easing, so the way back retraces the same curve:
  // pass 1 at 0.25 is eased as 0.75.
  auto passPosition = [&](int pass, double f) {
    const bool backwards = r.loopType == LoopType::Yoyo && (pass & 1);
    return EvaluateEase(r.ease, static_cast<float>(backwards ? 1.0 - f : f));
  };

  if (r.lastLoop >= 0 && loop > r.lastLoop) {
    // Finish the pass left behind before starting the new one.
    ApplyPosition(slot, passPosition(r.lastLoop, 1.0));
    if (!Alive(slot, gen)) return;
    // A long frame can skip several passes; each one left behind still raises its callback. From
    // pass 0 to pass 3 makes three calls, and the last pass raises its own on completion.
    for (int k = r.lastLoop; k < loop; ++k) {
      if (r.onStepComplete) {
        r.onStepComplete();
        if (!Alive(slot, gen)) return;
      }
    }
    // Tells EvaluateSequence that time jumped back to the start of a new pass, so its callbacks
    // are due again.
    if (r.kind == Kind::Sequence && r.loopType == LoopType::Restart) r.restartPass = true;
  }

  ApplyPosition(slot, passPosition(loop, fraction));
  if (!Alive(slot, gen)) return;
  r.lastLoop = loop;
  if (r.onUpdate) {
    r.onUpdate();
    if (!Alive(slot, gen)) return;
  }
  if (!done) {
    // A sequence can move a finished step back into its run; clearing the flag lets it complete
    // again.
    r.completed = false;
    return;
  }
  // Later visits at or past the end must not raise the completion callbacks twice.
  if (r.completed) return;
  r.completed = true;
  if (r.onStepComplete) {
    // A copy is called, so a callback that replaces itself through the handle does not destroy the
    // function being run.
    std::function<void()> fn = r.onStepComplete;
    fn();
    if (!Alive(slot, gen)) return;
  }
  if (r.onComplete) {
    std::function<void()> fn = r.onComplete;
    fn();
    if (!Alive(slot, gen)) return;
  }
  // Steps stay alive after completing, because their sequence may loop or rewind and play them
  // again.
  if (r.parent == kNone) {
    if (r.autoKill)
      r.killed = true;
    else
      r.playing = false;
  }
}

// `time` is a position within one pass, already eased and mirrored, so it can run backwards.
// lastTime holds the position of the previous call.
void TweenSystem::EvaluateSequence(uint32_t slot, double time) {
  const uint32_t gen = records_[slot].generation;
  const double prev = records_[slot].lastTime;
  // Callbacks fire when the time passes them going forwards; a new pass of a
  // restarting sequence passes them again from the start.
  const double callbackFrom = records_[slot].restartPass ? -1.0 : prev;
  records_[slot].restartPass = false;
  if (time < prev) {
    // Going back: steps not reached any more return to their start, last first,
    // so earlier steps end up with the values they had before.
    for (size_t i = records_[slot].items.size(); i-- > 0;) {
      const Item& it = records_[slot].items[i];
      const uint32_t child = it.slot;
      const float start = it.start;
      if (child == kNone || time >= start || !Alive(child, it.generation)) continue;
      // The time passed is negative: a step starting at 2 gets -1.5 when the sequence is at 0.5,
      // and Goto then puts back its start values.
      Goto(child, time - start);
      if (!Alive(slot, gen)) return;
    }
  }
  for (size_t i = 0; i < records_[slot].items.size(); ++i) {
    // Looked up again by index each round, since a callback may add items and move the list.
    // `start` is copied for the same reason.
    const Item& ref = records_[slot].items[i];
    const float start = ref.start;
    if (ref.slot == kNone) {
      // The start is excluded and the end included, so a callback at 1.0 fires on the tick from
      // 0.9 to 1.1 and not on the next. Going backwards fires none.
      if (callbackFrom < start && start <= time && ref.callback) {
        std::function<void()> fn = ref.callback;  // the callback may add steps to this sequence
        fn();
        if (!Alive(slot, gen)) return;
      }
      continue;
    }
    const uint32_t child = ref.slot;
    if (time < start || !Alive(child, ref.generation)) continue;
    const Record& c = records_[child];
    const double local = time - start;
    // Skipping it lets a later step or other code change the same object without being overwritten
    // on each tick.
    if (c.completed && time >= prev && local >= FullDuration(c)) continue;  // finished and left alone
    Goto(child, local);
    if (!Alive(slot, gen)) return;
  }
  records_[slot].lastTime = time;
}

void TweenSystem::OnUpdate(float dt) {
  // The count is fixed first, so tweens created by callbacks during this tick begin with the next
  // one.
  const size_t n = roots_.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t slot = roots_[i];
    Record& r = records_[slot];
    if (!r.inUse || r.killed || r.parent != kNone) continue;
    // Comes before the playing check, so a paused tween is also removed when its target is freed.
    if (r.hasTarget && !r.target) {
      r.killed = true;
      continue;
    }
    if (!r.playing) continue;
    r.elapsed += r.unscaled ? Time::unscaledDeltaTime : dt;
    Goto(slot, r.elapsed);
  }

  // Closes the gaps in the root list in place and keeps its order. Releasing waits until here
  // because the loop above may still hold references into killed records.
  size_t w = 0;
  for (size_t i = 0; i < roots_.size(); ++i) {
    const uint32_t slot = roots_[i];
    Record& r = records_[slot];
    // Drops slots that joined a sequence, and those already released along with their sequence,
    // without releasing them twice.
    if (!r.inUse || r.parent != kNone) continue;
    if (r.killed) {
      Release(slot);
      continue;
    }
    roots_[w++] = slot;
  }
  roots_.resize(w);
}

void TweenSystem::Release(uint32_t slot) {
  Record& r = records_[slot];
  if (!r.inUse) return;
  r.inUse = false;
  r.killed = true;
  r.target = nullptr;
  r.getter = nullptr;
  r.setter = nullptr;
  r.onStart = r.onUpdate = r.onStepComplete = r.onComplete = nullptr;
  std::vector<Item> items;
  // The steps are taken out of the record first, then released in turn. The generation check below
  // spares a slot that has since gone to another tween.
  items.swap(r.items);
  free_.push_back(slot);
  for (const Item& it : items)
    if (it.slot != kNone && records_[it.slot].inUse && records_[it.slot].generation == it.generation) Release(it.slot);
}

void TweenSystem::Kill(uint32_t slot, bool complete) {
  Record& r = records_[slot];
  if (!r.inUse || r.killed) return;
  const uint32_t gen = r.generation;
  // Completing runs user callbacks, so the record is checked again before it is marked. Steps and
  // already completed tweens are only marked.
  if (complete && r.parent == kNone && !r.completed) {
    Complete(slot);
    if (!records_[slot].inUse || records_[slot].generation != gen) return;
  }
  records_[slot].killed = true;  // freed at the end of the tick (or with its sequence)
}

void TweenSystem::Complete(uint32_t slot) {
  Record& r = records_[slot];
  if (!r.inUse || r.killed || r.parent != kNone || r.completed) return;
  // An endless tween ends with the pass it is in: lastLoop 4 makes 5 loops. If no pass has run
  // yet, it gets one.
  if (r.loops < 0) r.loops = std::max(r.lastLoop + 1, 1);
  r.elapsed = std::max(r.elapsed, static_cast<double>(FullDuration(r)));
  Goto(slot, r.elapsed);
}

void TweenSystem::Rewind(uint32_t slot, bool play) {
  Record& r = records_[slot];
  if (!r.inUse || r.killed) return;
  const uint32_t gen = r.generation;
  if (r.started) {
    if (r.kind == Kind::Sequence) {
      // Last step first, so when several steps moved the same object, the earliest one has the
      // final say and its start value remains.
      for (size_t i = r.items.size(); i-- > 0;) {
        const Item& it = records_[slot].items[i];
        if (it.slot != kNone && Alive(it.slot, it.generation)) Rewind(it.slot, false);
        if (!Alive(slot, gen)) return;
      }
    } else if (r.lastLoop >= 0) {
      ApplyPosition(slot, 0.0f);
      if (!Alive(slot, gen)) return;
    }
  }
  Record& s = records_[slot];
  // With lastTime at -1, a callback placed at 0 is due again on replay. The captured start and end
  // values are kept.
  s.elapsed = 0;
  s.lastLoop = -1;
  s.lastTime = -1;
  s.completed = false;
  s.playing = play;
}

void TweenSystem::AddToSequence(uint32_t sequence, uint32_t child, float start) {
  Record& c = records_[child];
  // A tween belongs to one sequence at most, so a step that already has a parent is refused, as is
  // a sequence added to itself.
  if (!c.inUse || c.killed || c.parent != kNone || child == sequence) return;
  c.parent = sequence;
  c.elapsed = 0;
  Record& s = records_[sequence];
  Item it;
  it.start = std::max(0.0f, start);
  it.slot = child;
  it.generation = c.generation;
  s.items.push_back(std::move(it));
  // Start 2, delay 0.5 and duration 1 stretch the sequence to 3.5. The step's length is read only
  // now, so its delay and loops must be set before it is added.
  s.duration = std::max(s.duration, it.start + FullDuration(c));
  s.lastAddedStart = it.start;
}

int TweenSystem::KillTarget(Object* target, bool complete) {
  if (!target) return 0;
  auto* go = dynamic_cast<GameObject*>(target);
  int count = 0;
  // Goes through all records, not just the roots, so steps inside sequences are found too. The
  // size is read again each round because completion callbacks may add records.
  for (uint32_t slot = 0; slot < records_.size(); ++slot) {
    Record& r = records_[slot];
    if (!r.inUse || r.killed || !r.hasTarget) continue;
    Object* o = r.target.get();
    if (!o) continue;
    bool match = o == target;
    if (!match && go) {
      auto* comp = dynamic_cast<Component*>(o);
      // For a game object, tweens on its own components match, such as those on its transform;
      // tweens on its children do not.
      match = comp && comp->gameObject() == go;
    }
    if (!match) continue;
    ++count;
    if (r.parent == kNone)
      Kill(slot, complete);
    else
      r.killed = true;  // its sequence skips it from now on
  }
  return count;
}

int TweenSystem::KillAll(bool complete) {
  int count = 0;
  // Walks by index with a fresh size each round, so tweens created by completion callbacks are
  // killed as well. Steps are not counted; they go with their sequence.
  for (size_t i = 0; i < roots_.size(); ++i) {
    const uint32_t slot = roots_[i];
    Record& r = records_[slot];
    if (!r.inUse || r.killed || r.parent != kNone) continue;
    ++count;
    Kill(slot, complete);
  }
  return count;
}

// Between ticks the list can still hold killed records and new steps, hence the filter. Paused
// tweens and completed ones that were kept do count.
int TweenSystem::ActiveCount() const {
  int count = 0;
  for (uint32_t slot : roots_) {
    const Record& r = records_[slot];
    if (r.inUse && !r.killed && r.parent == kNone) ++count;
  }
  return count;
}

}  // namespace fl

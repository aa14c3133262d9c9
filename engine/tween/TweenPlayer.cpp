/*
 * Builds a tween sequence from a list of authored steps and plays it on the objects the steps
 * name. Restart drives the whole cycle: it kills the running sequence, restores the remembered
 * pose or records it the first time, then builds a new sequence for the tween system to tick. Play
 * only resumes a sequence that is still alive and otherwise goes through Restart. The sequence has
 * the player as its target and is killed on destroy, and on a disable not caused by one of its own
 * steps, because its callbacks point back to the player.
 */
#include "engine/tween/TweenPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace fl {

namespace {

TweenStep Motion(TweenStep::Kind kind, Vector3 v, float d, Ease e) {
  TweenStep s;
  s.kind = kind;
  s.value = v;
  s.duration = d;
  s.ease = e;
  return s;
}

}  // namespace

TweenStep TweenStep::MoveTo(Vector3 p, float d, Ease e) { return Motion(Kind::MoveTo, p, d, e); }
TweenStep TweenStep::MoveBy(Vector3 delta, float d, Ease e) { return Motion(Kind::MoveBy, delta, d, e); }
TweenStep TweenStep::ScaleTo(Vector3 s, float d, Ease e) { return Motion(Kind::ScaleTo, s, d, e); }
TweenStep TweenStep::ScaleBy(Vector3 delta, float d, Ease e) { return Motion(Kind::ScaleBy, delta, d, e); }
TweenStep TweenStep::RotateTo(Vector3 euler, float d, Ease e) { return Motion(Kind::RotateTo, euler, d, e); }
TweenStep TweenStep::RotateBy(Vector3 euler, float d, Ease e) { return Motion(Kind::RotateBy, euler, d, e); }
TweenStep TweenStep::Punch(Vector3 punch, float d, int vibrato) {
  TweenStep s = Motion(Kind::PunchScale, punch, d, Ease::Linear);
  s.vibrato = vibrato;
  return s;
}
TweenStep TweenStep::Wait(float d) { return Motion(Kind::Interval, {}, d, Ease::Linear); }
TweenStep TweenStep::Call(std::function<void()> fn) {
  TweenStep s;
  s.kind = Kind::Call;
  s.callback = std::move(fn);
  return s;
}
TweenStep TweenStep::Activate(bool active, std::string path) {
  TweenStep s;
  s.kind = Kind::SetActive;
  s.active = active;
  s.path = std::move(path);
  return s;
}

// Null means the child was not found; callers leave out that step or snapshot entry.
Transform* TweenPlayer::Resolve(const std::string& path) const {
  if (path.empty()) return transform();
  return transform()->Find(path);
}

void TweenPlayer::TakeSnapshot() {
  snapshot_.clear();
  auto remember = [this](Transform* t) {
    if (!t) return;
    // One entry per object is enough: no step has run yet, so a second reading would be the same.
    for (const Snapshot& s : snapshot_)
      if (s.target.get() == t) return;
    Snapshot s;
    s.target = t;
    s.localPosition = t->localPosition();
    s.localRotation = t->localRotation();
    s.localScale = t->localScale();
    s.active = t->gameObject()->activeSelf();
    snapshot_.push_back(s);
  };
  remember(transform());
  for (const TweenStep& step : steps) remember(Resolve(step.path));
  // Taken once and kept, so later plays return to the first pose and not to where the last run
  // ended. Targets of steps added afterwards are not in it.
  haveSnapshot_ = true;
}

void TweenPlayer::RestoreSnapshot() {
  for (const Snapshot& s : snapshot_) {
    Transform* t = s.target.get();
    // The reference is empty once its object has been freed; the other objects are still restored.
    if (!t) continue;
    t->SetLocalPosition(s.localPosition);
    t->SetLocalRotation(s.localRotation);
    t->SetLocalScale(s.localScale);
    // Our own object is active while we are asked to play; children follow the record.
    if (t != transform()) t->gameObject()->SetActive(s.active);
  }
}

void TweenPlayer::Build() {
  // No start values are read while building. Each tween captures its own when its turn comes, so
  // MoveBy steps of 1 and 2 add up to 3.
  sequence_ = Sequence::Create(this);
  for (const TweenStep& step : steps) {
    Transform* t = Resolve(step.path);
    const bool needsTarget = step.kind != TweenStep::Kind::Interval && step.kind != TweenStep::Kind::Call;
    if (needsTarget && !t) {
      Log::Warning("TweenPlayer \"" + id + "\" on " + gameObject()->name() + ": no child \"" + step.path + "\"");
      // Only this step is dropped; the next one moves up on the timeline, and Duration leaves it
      // out in the same way.
      continue;
    }
    Tween tw;
    switch (step.kind) {
      case TweenStep::Kind::MoveTo:
        tw = Tween::LocalMove(t, step.value, step.duration);
        break;
      case TweenStep::Kind::MoveBy:
        tw = Tween::LocalMove(t, step.value, step.duration).SetRelative();
        break;
      case TweenStep::Kind::ScaleTo:
        tw = Tween::Scale(t, step.value, step.duration);
        break;
      case TweenStep::Kind::ScaleBy:
        tw = Tween::Scale(t, step.value, step.duration).SetRelative();
        break;
      case TweenStep::Kind::RotateTo:
        tw = Tween::LocalRotate(t, step.value, step.duration);
        break;
      case TweenStep::Kind::RotateBy:
        tw = Tween::RotateBy(t, step.value, step.duration);
        break;
      case TweenStep::Kind::PunchScale:
        tw = Tween::PunchScale(t, step.value, step.duration, step.vibrato);
        break;
      case TweenStep::Kind::Interval:
        // `join` is not consulted here: an interval goes to the end of the timeline.
        sequence_.AppendInterval(step.duration);
        continue;
      case TweenStep::Kind::Call:
        if (step.join)
          sequence_.JoinCallback(step.callback);
        else
          sequence_.AppendCallback(step.callback);
        continue;
      case TweenStep::Kind::SetActive: {
        Ref<GameObject> go = t->gameObject();
        const bool active = step.active;
        auto fn = [this, go, active] {
          if (!go) return;
          // Raised only around SetActive, so an OnDisable that this step causes on the player
          // itself does not kill the sequence in the middle of its run.
          inStep_ = true;
          go->SetActive(active);
          inStep_ = false;
        };
        if (step.join)
          sequence_.JoinCallback(fn);
        else
          sequence_.AppendCallback(fn);
        continue;
      }
    }
    // A punch keeps the Linear ease the system gives it, whatever the step's `ease` holds.
    if (step.kind != TweenStep::Kind::PunchScale) tw.SetEase(step.ease);
    if (step.join)
      sequence_.Join(tw);
    else
      sequence_.Append(tw);
  }
  // These settings cover the whole recipe: the delay passes once before the first pass, and each
  // loop repeats all steps.
  sequence_.SetDelay(delay).SetUpdate(unscaledTime).SetLoops(loops, loopType).OnComplete([this] {
    onComplete.Invoke();
  });
}

void TweenPlayer::Play() {
  // A sequence that played to its end was removed by the system, so its handle is dead and Play
  // starts over.
  if (sequence_.IsActive()) {
    sequence_.Play();
    return;
  }
  Restart();
}

void TweenPlayer::Pause() { sequence_.Pause(); }

void TweenPlayer::Restart() {
  // Killing comes first, without completing, so the old sequence can neither write over the
  // restored pose nor raise onComplete.
  sequence_.Kill();
  if (haveSnapshot_)
    RestoreSnapshot();
  else
    TakeSnapshot();
  Build();
}

void TweenPlayer::Rewind() {
  sequence_.Kill();
  if (haveSnapshot_) RestoreSnapshot();
}

void TweenPlayer::Stop(bool complete) { sequence_.Kill(complete); }

bool TweenPlayer::isPlaying() const { return sequence_.IsPlaying(); }

// Follows the same placing rules as Build without creating tweens. Wait 0.5, a move of 1 and a
// joined scale of 2: the move starts at 0.5 and ends at 1.5, the scale also starts at 0.5, and the
// total is 2.5.
float TweenPlayer::Duration() const {
  float total = 0, lastStart = 0;
  for (const TweenStep& step : steps) {
    if (step.kind == TweenStep::Kind::Interval) {
      lastStart = total;
      total += std::max(0.0f, step.duration);
      continue;
    }
    if (step.kind != TweenStep::Kind::Call && !Resolve(step.path)) continue;  // skipped when played
    const float length =
        step.kind == TweenStep::Kind::Call || step.kind == TweenStep::Kind::SetActive ? 0.0f : step.duration;
    const float start = step.join ? lastStart : total;
    lastStart = start;
    total = std::max(total, start + std::max(0.0f, length));
  }
  return total;
}

// Restart goes back to the remembered pose, so a run cut short by a disable does not shift the
// next one.
void TweenPlayer::OnEnable() {
  if (playOnEnable) Restart();
}

void TweenPlayer::OnDisable() {
  if (!inStep_) sequence_.Kill();
}

void TweenPlayer::OnDestroy() { sequence_.Kill(); }

TweenPlayer* FindPlayer(GameObject* go, std::string_view id) {
  if (!go) return nullptr;
  // The object's own players come first, so a child's player with the same id is not picked over
  // them.
  for (TweenPlayer* p : go->GetComponents<TweenPlayer>())
    if (p->id == id) return p;
  for (TweenPlayer* p : go->GetComponentsInChildren<TweenPlayer>(true))
    if (p->id == id) return p;
  return nullptr;
}

}  // namespace fl

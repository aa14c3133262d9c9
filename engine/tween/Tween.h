#pragma once
// Tweens: a value moved from where it is to a target over a duration, with an
// ease, a delay, loops and callbacks. Created through the factories below and
// ticked by TweenSystem after the behaviours' Update.
//
//   Tween::Scale(t, Vector3::one(), 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
//
// - A handle is a small value (slot + generation): it stays safe to use after its
//   tween has finished or was killed; every call on it is then a no-op.
// - A tween holds a weak reference to its target object (the transform, or the
//   object given to To). When that object is freed, the tween is removed silently:
//   its setter and callbacks are not called again.
// - Start values are read when the tween starts (after its delay), so tweens
//   appended to a sequence continue from where the previous step left off.
// - Tweens run on game time unless SetUpdate(true) puts them on unscaled time
//   (UI under a pause menu).
// - By default a tween is removed when it completes (SetAutoKill(false) keeps it
//   for Restart); the default ease is OutQuad, the default for sequences Linear.
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace fl {

class Object;
class Transform;

enum class LoopType {
  Restart,  // every pass runs from the start values to the end values
  Yoyo,     // passes alternate forwards and backwards
};

class Tween {
 public:
  Tween() = default;

  // Transform tweens; the transform is the target.
  static Tween Move(Transform* t, Vector3 to, float duration);       // world position
  static Tween LocalMove(Transform* t, Vector3 to, float duration);  // local position
  static Tween Scale(Transform* t, Vector3 to, float duration);      // local scale
  static Tween Scale(Transform* t, float to, float duration);
  // Rotation to an orientation along the shortest way; Rotate is world, LocalRotate local.
  static Tween Rotate(Transform* t, Vector3 toEuler, float duration);
  static Tween Rotate(Transform* t, Quaternion to, float duration);
  static Tween LocalRotate(Transform* t, Vector3 toEuler, float duration);
  static Tween LocalRotate(Transform* t, Quaternion to, float duration);
  // Local rotation by Euler degrees, which may exceed 360 (spins).
  static Tween RotateBy(Transform* t, Vector3 eulerDelta, float duration);
  // A pulse of the local scale by `punch` that returns to where it started;
  // `vibrato` is the number of swings (1 = a single up and back). Linear ease.
  static Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 1);

  // Any value through a getter and a setter. With a target, the tween dies with it.
  static Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
                  float duration);
  static Tween To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                  float duration);
  static Tween To(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                  float duration);
  // Calls `fn` after `delay` seconds (game time unless SetUpdate(true)).
  static Tween DelayedCall(float delay, std::function<void()> fn, Object* target = nullptr);

  // Kills every tween whose target is `target` (or, for a game object, one of its
  // components); with `complete` they jump to their end first. Returns how many.
  static int Kill(Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  // Live tweens and sequences that are not part of a sequence.
  static int ActiveCount();

  // Settings; each returns the handle for chaining.
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // total passes; -1 forever
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetRelative(bool relative = true);  // the end value is an offset from the start value
  Tween& SetAutoKill(bool autoKill);
  Tween& SetTarget(Object* target);  // ties the tween's life to `target`
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);  // end of every pass
  Tween& OnComplete(std::function<void()> fn);

  // Control.
  void Kill(bool complete = false);
  void Complete();  // jumps to the end and completes
  void Pause();
  void Play();
  void Restart();  // back to the start values, playing
  void Rewind();   // back to the start values, paused

  // State.
  bool IsActive() const;  // not finished, not killed
  bool IsPlaying() const;
  bool IsComplete() const;                         // reached its end (only observable with SetAutoKill(false))
  float Duration(bool includeLoops = true) const;  // without the delay; -1 for endless loops
  float Elapsed() const;                           // seconds played, delay included

  uint32_t id() const { return index_; }
  bool operator==(const Tween& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  explicit operator bool() const { return IsActive(); }

 protected:
  friend struct TweenAccess;
  Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

  uint32_t index_ = 0;  // slot + 1; 0 is no tween
  uint32_t generation_ = 0;
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, delay,
// callbacks, kill). Tweens added to it are driven by it and no longer run alone.
class Sequence : public Tween {
 public:
  Sequence() = default;
  static Sequence Create(Object* target = nullptr);

  Sequence& Append(Tween t);              // after everything so far
  Sequence& Join(Tween t);                // together with the last added step
  Sequence& Insert(float time, Tween t);  // at a time from the sequence start
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);  // shifts everything so far
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& JoinCallback(std::function<void()> fn);
  Sequence& InsertCallback(float time, std::function<void()> fn);

 private:
  friend struct TweenAccess;
  Sequence(uint32_t index, uint32_t generation) : Tween(index, generation) {}
};

}  // namespace fl

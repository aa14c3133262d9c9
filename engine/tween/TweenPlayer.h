#pragma once
// A tween recipe authored on a template: a list of steps (move, scale, rotate,
// punch pulse, interval, callback, activation) played as one sequence, started on
// enable or by code, restartable. An object may carry several players told apart
// by `id` ("appear", "disappear", "coin").
//
// The first Play remembers the local placement and activation of every object the
// steps touch; Rewind and Restart go back to that state, so replaying a recipe
// always starts from the authored pose.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace fl {

// One step of a recipe.
struct TweenStep {
  // Move, Scale and Rotate act on the local position, scale and Euler angles;
  // the By forms add `value` (rotations may exceed 360 degrees).
  enum class Kind {
    MoveTo,
    MoveBy,
    ScaleTo,
    ScaleBy,
    RotateTo,
    RotateBy,
    PunchScale,  // a pulse of the scale by `value`, back to where it was
    Interval,    // waits `duration`
    Call,        // calls `callback`
    SetActive,   // sets the target's activation to `active`
  };
  Kind kind = Kind::Interval;
  Vector3 value;          // position, scale, Euler angles or punch
  float duration = 0.0f;  // seconds
  Ease ease = Ease::OutQuad;
  bool join = false;               // runs together with the previous step instead of after it
  std::string path;                // child path of the target ("" = the player's own object)
  bool active = true;              // SetActive
  int vibrato = 1;                 // PunchScale swings
  std::function<void()> callback;  // Call

  static TweenStep MoveTo(Vector3 p, float d, Ease e = Ease::OutQuad);
  static TweenStep MoveBy(Vector3 delta, float d, Ease e = Ease::OutQuad);
  static TweenStep ScaleTo(Vector3 s, float d, Ease e = Ease::OutQuad);
  static TweenStep ScaleTo(float s, float d, Ease e = Ease::OutQuad) { return ScaleTo(Vector3{s, s, s}, d, e); }
  static TweenStep ScaleBy(Vector3 delta, float d, Ease e = Ease::OutQuad);
  static TweenStep RotateTo(Vector3 euler, float d, Ease e = Ease::OutQuad);
  static TweenStep RotateBy(Vector3 euler, float d, Ease e = Ease::OutQuad);
  static TweenStep Punch(Vector3 punch, float d, int vibrato = 1);
  static TweenStep Wait(float d);
  static TweenStep Call(std::function<void()> fn);
  static TweenStep Activate(bool active, std::string path = {});
  // The same step aimed at a child, or joined with the one before.
  TweenStep& At(std::string childPath) {
    path = std::move(childPath);
    return *this;
  }
  TweenStep& Joined() {
    join = true;
    return *this;
  }
};

class TweenPlayer : public Behaviour {
 public:
  std::string id;                // told apart by FindPlayer; may be empty
  std::vector<TweenStep> steps;  // played in order; `join` steps start with the previous one
  bool playOnEnable = false;     // every enable restarts the recipe
  bool unscaledTime = false;     // runs under a pause (timeScale 0)
  float delay = 0.0f;            // seconds before the first step
  int loops = 1;                 // passes; -1 forever
  LoopType loopType = LoopType::Restart;
  Callback<> onComplete;  // raised when the last pass ends

  TweenPlayer& Add(TweenStep step) {
    steps.push_back(std::move(step));
    return *this;
  }

  // Plays from the start, or resumes after Pause.
  void Play();
  void Pause();
  // Back to the remembered state and play again from the first step.
  void Restart();
  // Back to the remembered state, stopped.
  void Rewind();
  // Stops where it is; with `complete`, jumps to the end first.
  void Stop(bool complete = false);

  bool isPlaying() const;
  float Duration() const;  // one pass, delay excluded; steps whose target is missing do not count
  Sequence sequence() const { return sequence_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Snapshot {
    Ref<Transform> target;
    Vector3 localPosition, localScale;
    Quaternion localRotation;
    bool active = true;
  };
  Transform* Resolve(const std::string& path) const;
  void TakeSnapshot();
  void RestoreSnapshot();
  void Build();

  Sequence sequence_;
  std::vector<Snapshot> snapshot_;
  bool haveSnapshot_ = false;
  bool inStep_ = false;  // a SetActive step is running: our own disable must not kill the sequence
};

// The player with `id` on `go` or, failing that, on its children (inactive ones
// included); nullptr when there is none.
TweenPlayer* FindPlayer(GameObject* go, std::string_view id);

}  // namespace fl

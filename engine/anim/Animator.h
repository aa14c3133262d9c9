#pragma once
// Plays the states of an AnimatorController on a model: clips by state name,
// parameters and triggers that drive transitions, crossfades, and clip events.
// Updated by AnimationSystem after the behaviours' Update.
//
// - When the animator becomes enabled and active it enters the controller's
//   default state, or the state last asked for by Play while it was off (so a
//   behaviour may Play "Dead" in its own OnEnable, before or after ours runs).
// - Play(name) on the state already playing keeps it going; Play(name, t) jumps.
// - Leaving a state puts the properties only it animated back to their rest pose.
// - Events fire once each time the play position passes them (once per pass of a
//   looping clip), to `onEvent` and to the handlers added for that name.
// - Swapping the controller enters the new default state; parameters take the
//   new controller's defaults. Swapping the model (SetModel) rebinds the clips to
//   the new hierarchy and leaves the old one in its rest pose.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl {

enum class AnimatorUpdateMode {
  Normal,        // game time: frozen at timeScale 0
  UnscaledTime,  // real time: UI under a pause menu
};

class Animator : public Behaviour {
 public:
  float speed = 1.0f;  // multiplies every state's speed
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  Callback<const std::string&> onEvent;  // every clip event, by name

  // Controller (shared asset) and model.
  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);
  // The transform clip paths are relative to; the animator's own by default.
  Transform* model() const;
  void SetModel(Transform* root);
  // Looks the current clip's paths up again (after the model's children changed).
  void Rebind();

  // States.
  void Play(std::string_view state);
  void Play(std::string_view state, float normalizedTime);
  void CrossFade(std::string_view state, float seconds, float normalizedTime = 0.0f);
  const std::string& GetCurrentStateName() const;  // empty when none
  bool IsInState(std::string_view state) const;
  // Seconds played in the current state over the clip length; counts passes of
  // looping clips (1.5 = halfway through the second pass).
  float normalizedTime() const;
  float stateTime() const { return static_cast<float>(time_); }
  bool isBlending() const { return blendDuration_ > 0; }

  // Parameters. Setting an undeclared name creates it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  // Handlers for one event name, called after `onEvent`.
  void AddEventHandler(std::string eventName, std::function<void()> fn);
  void RemoveEventHandlers(std::string_view eventName);

  // Engine side: one update by `dt` seconds (already picked by update mode).
  void Advance(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Param {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Resolved {  // a transition with its names turned into indices
    const AnimatorTransition* transition = nullptr;
    int from = -1;  // -1 any state
    int to = -1;
    std::vector<int> params;  // per condition, index into params_ (-1 unknown)
  };
  struct Rest {  // a property's value before this animator first drove it
    Ref<Transform> target;
    AnimProperty property = AnimProperty::LocalPosition;
    int binding = -1;
    Vector4 value;  // rotation as a quaternion
  };
  struct Binding {                          // a track of the playing clip, or a property returning to rest
    const AnimationTrack* track = nullptr;  // nullptr: back to the rest value
    Ref<Transform> target;
    AnimProperty property = AnimProperty::LocalPosition;
    int binding = -1;
    int rest = -1;  // index into rests_, -1 when the value cannot be read
    Vector4 blendFrom;
  };
  struct Handler {
    std::string name;
    std::function<void()> fn;
  };

  void ResolveController();
  int ParamIndex(std::string_view name) const;
  Param& ParamFor(std::string_view name, AnimatorParameterType type);
  void Enter(int state, float blendSeconds, double startTime);
  void Bind(bool keepOld);
  int RestFor(Transform* target, AnimProperty property, int binding);
  bool ReadCurrent(const Binding& b, Vector4& out) const;
  Vector4 TargetValue(const Binding& b, float sampleTime) const;
  void Write(const Binding& b, const Vector4& v) const;
  void ApplyPose();
  float SampleTime() const;
  const AnimationClip* clip() const;
  bool FireEvents(double from, double to);  // false when the handlers changed the state or stopped us
  void CheckTransitions(double prevTime);
  void StartPlay(std::string_view state, bool restart, float blendSeconds, float normalizedTime);

  std::shared_ptr<AnimatorController> controller_;
  int resolvedVersion_ = -1;
  std::vector<Resolved> transitions_;
  std::vector<Param> params_;
  Ref<Transform> model_;  // empty: own transform

  int state_ = -1;
  uint32_t stateSerial_ = 0;  // bumped at every state entry
  double time_ = 0;           // seconds in the current state
  double eventFrom_ = 0;      // events after this time (exclusive) are still to fire
  std::vector<Binding> bindings_;
  std::vector<Binding> scratch_;
  std::vector<Rest> rests_;
  float blendDuration_ = 0;  // 0: not blending
  float blendElapsed_ = 0;
  bool posed_ = false;  // a pose was written since the last bind

  std::string pendingState_;   // Play while disabled
  float pendingTime_ = -1.0f;  // normalised; < 0 from the start
  bool registered_ = false;
  std::vector<Handler> handlers_;
  std::string unknownState_;  // last unknown name reported, so a per-frame Play logs once
};

}  // namespace fl

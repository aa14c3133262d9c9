#pragma once
// The state machine an Animator runs: named states playing clips, parameters and
// transitions. A shared asset: many animators use one controller, each with its
// own current state and parameter values.
//
// Transitions are checked once per animator update, any-state transitions first,
// then those leaving the current state, each list in the order added; the first
// whose exit time and conditions hold is taken, and the triggers it tested are
// consumed. Edit through the Add functions (they bump `version`, which animators
// watch to re-resolve names).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Assets.h"

namespace fl {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  enum class Mode {
    If,       // bool true or trigger set
    IfNot,    // bool false
    Greater,  // float or int above threshold
    Less,     // float or int below threshold
    Equals,   // int (or float) equal to threshold
    NotEqual,
  };
  Mode mode = Mode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be empty: the state holds the pose
  float speed = 1.0f;
};

struct AnimatorTransition {
  std::string from;  // state name; empty = any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  // Normalised time of the source state. On looping clips a value below 1 is
  // met each pass as it is crossed; otherwise once the state has played that far.
  float exitTime = 1.0f;
  float duration = 0.0f;             // crossfade seconds; 0 cuts
  bool canTransitionToSelf = false;  // any-state transitions only

  AnimatorTransition& When(std::string parameter, AnimatorCondition::Mode mode = AnimatorCondition::Mode::If,
                           float threshold = 0);
  AnimatorTransition& AfterExitTime(float normalizedTime = 1.0f);
  AnimatorTransition& Blend(float seconds);
};

struct AnimatorController : Asset {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimatorParameter> parameters;
  std::string defaultState;  // empty: the first state
  int version = 0;           // bumped by every Add

  static std::shared_ptr<AnimatorController> Create(std::string name);

  AnimatorState& AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
  AnimatorTransition& AddTransition(std::string from, std::string to);
  AnimatorTransition& AddAnyStateTransition(std::string to);
  AnimatorParameter& AddParameter(std::string paramName, AnimatorParameterType type);

  int FindState(std::string_view stateName) const;  // -1 when absent
  int defaultStateIndex() const;                    // -1 when there are no states
};

}  // namespace fl

/*
 * Builds the state and transition lists that animators run and looks states up by name. The Add
 * functions append an element, bump the version so animators resolve names again, and return the
 * element for further setup. Transition setters return the transition itself, so calls can be
 * chained.
 */
#include "engine/anim/AnimatorController.h"

namespace fl {

AnimatorTransition& AnimatorTransition::When(std::string parameter, AnimatorCondition::Mode mode, float threshold) {
  conditions.push_back({mode, std::move(parameter), threshold});
  return *this;
}

AnimatorTransition& AnimatorTransition::AfterExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime;
  return *this;
}

AnimatorTransition& AnimatorTransition::Blend(float seconds) {
  // Negative times become 0, which is a cut.
  duration = seconds < 0 ? 0 : seconds;
  return *this;
}

std::shared_ptr<AnimatorController> AnimatorController::Create(std::string name) {
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  return c;
}

AnimatorState& AnimatorController::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip,
                                            float speed) {
  ++version;
  states.push_back({std::move(stateName), std::move(clip), speed});
  // The reference points into the vector, so finish with it before adding another state.
  return states.back();
}

// Names are not checked here, so a transition may be added before its states.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  ++version;
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  transitions.push_back(std::move(t));
  return transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) {
  return AddTransition({}, std::move(to));
}

AnimatorParameter& AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type) {
  ++version;
  AnimatorParameter p;
  p.name = std::move(paramName);
  p.type = type;
  parameters.push_back(std::move(p));
  return parameters.back();
}

int AnimatorController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

// A default name that matches no state falls back to index 0, so a controller with states always
// has one to enter.
int AnimatorController::defaultStateIndex() const {
  if (states.empty()) return -1;
  if (defaultState.empty()) return 0;
  const int i = FindState(defaultState);
  return i < 0 ? 0 : i;
}

}  // namespace fl

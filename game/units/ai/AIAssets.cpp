/*
 * Fills the asset database with the unit AI: first the built-in actions and decisions, then the
 * states read from JSON files that refer to them by name. Each file is read in two passes,
 * creating its named states before resolving lists and transitions into pointers. Problems are
 * collected in the shared error list while reading goes on, so one run can report several.
 */
#include "game/units/ai/AIAssets.h"

#include <memory>

#include "engine/core/Assets.h"
#include "game/units/ai/AIActions.h"
#include "game/units/ai/AIDecisions.h"
#include "game/units/ai/AIState.h"

namespace fl {

namespace {
// Registers under Base, the type later lookups ask for; the early return keeps the first instance,
// so pointers already held by states stay current.
template <class T, class Base>
void AddNamed(const char* name) {
  if (AssetDatabase::Find<Base>(name)) return;
  auto asset = std::make_shared<T>();
  asset->name = name;
  AssetDatabase::Add<Base>(asset);
}

// A missing key gives an empty list. Bad elements are reported and left out, and the remaining
// ones keep their order.
std::vector<const AIActionBase*> ReadActions(AssetReader& r, std::string_view key) {
  std::vector<const AIActionBase*> out;
  if (!r.Has(key)) return out;
  for (AssetReader& element : r.Array(key)) {
    if (!element.value().isString()) {
      element.Fail("expected the name of an action");
      continue;
    }
    const std::string name = element.value().AsString();
    if (const AIActionBase* a = AssetDatabase::Find<AIActionBase>(name))
      out.push_back(a);
    else
      element.Fail("unknown action \"" + name + "\"");
  }
  return out;
}

// "" or a missing key means stay in the current state.
const AIState* ReadStateRef(AssetReader& r, std::string_view key) {
  std::string name = r.String(key, "");
  if (name.empty()) return nullptr;
  const AIState* s = AssetDatabase::Find<AIState>(name);
  // The result is null here too, the same as for "stay", so only the reported error tells the two
  // apart.
  if (!s) r.Fail(key, "unknown state \"" + name + "\"");
  return s;
}
}  // namespace

void RegisterAIActionsAndDecisions() {
  AddNamed<AllyRequestMarchingPosition, AIActionBase>("AllyRequestMarchingPosition");
  AddNamed<AllyRequestTarget, AIActionBase>("AllyRequestTarget");
  AddNamed<EnemySelectTarget, AIActionBase>("EnemySelectTarget");
  AddNamed<SetMarchingPosition, AIActionBase>("SetMarchingPosition");
  AddNamed<GoToTargetAction, AIActionBase>("GoToTargetAction");
  AddNamed<IdleAction, AIActionBase>("IdleAction");
  AddNamed<SetInitialRotationAction, AIActionBase>("SetInitialRotationAction");
  AddNamed<ShootAction, AIActionBase>("ShootAction");
  AddNamed<ShootActionEnter, AIActionBase>("ShootActionEnter");
  AddNamed<AllyBattleDecision, AIDecisionBase>("AllyBattleDecision");
  AddNamed<CheckDistanceFromCurrentTarget, AIDecisionBase>("CheckDistanceFromCurrentTarget");
  AddNamed<EnemyHasTargetDecision, AIDecisionBase>("EnemyHasTargetDecision");
  AddNamed<IsGameOver, AIDecisionBase>("IsGameOver");
  AddNamed<NoTargetDecision, AIDecisionBase>("NoTargetDecision");
}

bool LoadAIStateFile(const std::string& file, AssetErrors* errors) {
  RegisterAIActionsAndDecisions();
  // The list may already hold messages from earlier files, so only growth during this read counts
  // as failure.
  const size_t before = errors->messages.size();
  JsonValue root = AssetDatabase::ReadFile(file, errors);
  if (errors->messages.size() != before) return false;
  AssetReader r(root, file, "$", errors);
  std::vector<AssetReader> states = r.Array("states");
  if (states.empty() && r.Has("states") && r.value()["states"].isArray()) r.Fail("states", "the list is empty");
  // First every state of the file by name, so transitions may point forwards.
  std::vector<AIState*> made;
  for (AssetReader& s : states) {
    std::string name = s.String("name");
    AIState* added = nullptr;
    if (s.ok() && name.empty()) {
      s.Fail("name", "must not be empty");
    } else if (s.ok()) {
      auto state = std::make_shared<AIState>();
      state->name = name;
      // The state is registered while still empty and filled in the second pass. It stays
      // registered if a later check fails, so a false result does not mean the database is
      // unchanged.
      added = AssetDatabase::Add<AIState>(state, s);
    }
    // Null entries keep made in step with states: names "A", "", "C" give A, null, C, and index 2
    // still fills C.
    made.push_back(added);
  }
  for (size_t i = 0; i < states.size(); ++i) {
    AssetReader& s = states[i];
    AIState* state = made[i];
    if (!state) continue;
    state->stateEnterActions = ReadActions(s, "stateEnterActions");
    state->stateActions = ReadActions(s, "stateActions");
    state->stateExitActions = ReadActions(s, "stateExitActions");
    if (s.Has("transitions")) {
      std::vector<AssetReader> transitions = s.Array("transitions");
      for (size_t k = 0; k < transitions.size(); ++k) {
        AssetReader& t = transitions[k];
        AITransition tr;
        std::string decision = t.String("decision");
        tr.decision = AssetDatabase::Find<AIDecisionBase>(decision);
        // The ok test avoids a second message when the name itself could not be read. The
        // transition is stored even with a null decision, so callers must heed the load result.
        if (t.ok() && !tr.decision) t.Fail("decision", "unknown decision \"" + decision + "\"");
        tr.trueState = ReadStateRef(t, "trueState");
        tr.falseState = ReadStateRef(t, "falseState");
        state->transitions.push_back(tr);
      }
    }
  }
  std::string remain = r.String("remainInState");
  // Only checks that the state exists, in this file or an earlier one; the name is not stored.
  if (r.Has("remainInState") && r.value()["remainInState"].isString() && !AssetDatabase::Find<AIState>(remain))
    r.Fail("remainInState", "unknown state \"" + remain + "\"");
  return r.ok();
}

bool LoadAIStates(AssetErrors* errors) {
  const std::string folder = AssetDatabase::ContentRoot() + "/ai";
  const std::vector<std::string> files = AssetDatabase::ListJsonFiles(folder);
  if (files.empty()) errors->messages.push_back(folder + ": no definition files");
  bool ok = !files.empty();
  // The call stands left of && so that it runs even when ok is already false: if the first of two
  // files fails, the second is still loaded.
  for (const std::string& file : files) ok = LoadAIStateFile(file, errors) && ok;
  return ok;
}

}  // namespace fl

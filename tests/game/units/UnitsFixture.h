#pragma once
// A headless engine with a fresh saved store and the game's physics layers, plus
// helpers to make small AI states and test units.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/level/LevelContent.h"
#include "engine/core/Engine.h"
#include "support/GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/units/ai/AIActionBase.h"
#include "game/units/ai/AIDecisionBase.h"
#include "game/units/ai/AIState.h"

namespace fl::test {

// An action that runs a function (records, counts, changes fields).
struct FnAction : AIActionBase {
  std::function<void(StateController*)> fn;
  explicit FnAction(std::function<void(StateController*)> f) : fn(std::move(f)) {}
  void Act(StateController* c) const override { fn(c); }
};

// A decision that answers from a function.
struct FnDecision : AIDecisionBase {
  std::function<bool(StateController*)> fn;
  explicit FnDecision(std::function<bool(StateController*)> f) : fn(std::move(f)) {}
  bool Decide(StateController* c) const override { return fn(c); }
};

class UnitsFixture : public GameFixture {
 protected:
  void SetUp() override {
    seed = 7;
    GameFixture::SetUp();
    content::RegisterLayers();
  }

  AIState* MakeState(std::string name) {
    auto s = std::make_unique<AIState>();
    s->name = std::move(name);
    states.push_back(std::move(s));
    return states.back().get();
  }
  const AIActionBase* Action(std::function<void(StateController*)> fn) {
    actions.push_back(std::make_unique<FnAction>(std::move(fn)));
    return actions.back().get();
  }
  const AIDecisionBase* Decision(std::function<bool(StateController*)> fn) {
    decisions.push_back(std::make_unique<FnDecision>(std::move(fn)));
    return decisions.back().get();
  }
  // An action that appends `text` to `log` each time it runs.
  const AIActionBase* Record(std::string text) {
    return Action([this, text](StateController*) { log.push_back(text); });
  }

  std::vector<std::unique_ptr<AIState>> states;
  std::vector<std::unique_ptr<AIActionBase>> actions;
  std::vector<std::unique_ptr<AIDecisionBase>> decisions;
  std::vector<std::string> log;
};

}  // namespace fl::test

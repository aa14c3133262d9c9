/*
 * Runs the frame loop and owns the world and the modules. Each Tick first sets the Time values,
 * then hands control in a fixed order to the world's passes and the module stages, taking fixed
 * steps from an accumulator of game time. A module created while a stage is running waits until no
 * stage is being walked and is then merged in by order(). The current engine is kept in one
 * process-wide pointer.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace fl {

namespace {
Engine* g_current = nullptr;

std::vector<EngineHooks>& Hooks() {
  static std::vector<EngineHooks> hooks;
  return hooks;
}

int64_t NowTicks() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
  if (g_current) Log::Error("A second Engine was created while one is running; the newest one is now current");
  g_current = this;
  Time::deltaTime = 0;
  Time::unscaledDeltaTime = 0;
  Time::smoothDeltaTime = 0;
  Time::time = 0;
  Time::unscaledTime = 0;
  Time::realtimeSinceStartup = 0;
  Time::fixedTime = 0;
  Time::timeScale = 1.0f;
  Time::fixedDeltaTime = 0.02f;
  Time::frameCount = 0;
  Time::inFixedTimeStep = false;
  Random::InitState(config.seed);
  MainThread::MarkCurrentAsMain();
  // The clock and random state are already reset here, but the world does not exist yet, so a
  // `created` hook must not use world().
  for (const EngineHooks& h : Hooks())
    if (h.created) h.created();
  world_ = std::make_unique<World>();
}

Engine::~Engine() {
  // Objects go first, while the world and the modules still exist for their callbacks to use.
  // g_current stays set until the end, so those callbacks can still reach this engine.
  world_->DestroyAll();
  world_.reset();
  ordered_.clear();
  pendingModules_.clear();
  modules_.clear();
  while (!owned_.empty()) owned_.pop_back();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Get() {
  if (!g_current) {
    Log::Error("No engine is running");
    std::abort();
  }
  return *g_current;
}

Engine* Engine::TryGet() { return g_current; }

bool Engine::AddHooks(EngineHooks hooks) {
  Hooks().push_back(hooks);
  return true;
}

void Engine::AddModule(std::type_index type, std::unique_ptr<EngineModule> m) {
  EngineModule* raw = m.get();
  modules_[type] = raw;
  owned_.push_back(std::move(m));
  // ForModules walks ordered_ by index, and sorting it during the walk could skip a module or call
  // one twice. GetModule finds a waiting module all the same, through modules_.
  if (iterating_ > 0)
    pendingModules_.push_back(raw);
  else {
    ordered_.push_back(raw);
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](EngineModule* a, EngineModule* b) { return a->order() < b->order(); });
  }
}

void Engine::MergeModules() {
  if (pendingModules_.empty() || iterating_ > 0) return;
  for (EngineModule* m : pendingModules_) ordered_.push_back(m);
  pendingModules_.clear();
  std::stable_sort(ordered_.begin(), ordered_.end(),
                   [](EngineModule* a, EngineModule* b) { return a->order() < b->order(); });
}

template <class F>
void Engine::ForModules(F f) {
  MergeModules();
  // A counter rather than a flag: if a callback starts a walk of its own, the inner walk ends
  // without merging while the outer one is still running.
  ++iterating_;
  for (size_t i = 0; i < ordered_.size(); ++i) f(ordered_[i]);
  --iterating_;
  MergeModules();
}

void Engine::Tick() {
  float step = config_.fixedFrameStep;
  if (config_.useRealClock) {
    int64_t now = NowTicks();
    // The first measured frame has no earlier reading and takes the fixed step. Later ones turn
    // microseconds into seconds, so 20000 ticks give 0.02.
    step = lastRealTicks_ < 0 ? config_.fixedFrameStep : static_cast<float>(now - lastRealTicks_) * 1e-6f;
    lastRealTicks_ = now;
  }
  Tick(step);
}

void Engine::Tick(float unscaledStep) {
  World& w = *world_;
  // Time advance.
  unscaledStep = std::max(0.0f, unscaledStep);
  Time::unscaledDeltaTime = unscaledStep;
  // The cap and the scale apply to game time only; unscaled time takes the full step. A negative
  // scale counts as 0, so game time never runs backwards.
  const float dt = std::min(unscaledStep, Time::maximumDeltaTime) * std::max(0.0f, Time::timeScale);
  Time::deltaTime = dt;
  Time::smoothDeltaTime = Time::smoothDeltaTime * 0.8f + dt * 0.2f;
  Time::time += dt;
  Time::unscaledTime += unscaledStep;
  Time::realtimeSinceStartup += unscaledStep;
  ++Time::frameCount;
  for (const EngineHooks& h : Hooks())
    if (h.frameBegin) h.frameBegin();
  MainThread::Drain();
  ForModules([](EngineModule* m) { m->OnFrameStart(); });
  SceneManager::AdvanceAsyncLoads();

  w.ProcessStarts();

  // Fixed steps of game time.
  const float fixedDt = Time::fixedDeltaTime;
  fixedAccumulator_ += dt;
  // The small tolerance accepts a sum that rounding left just short of a step. From an empty
  // accumulator, a dt of 0.05 with a step of 0.02 runs two steps and carries about 0.01 into the
  // next frame.
  while (fixedDt > 0 && fixedAccumulator_ + 1e-7 >= fixedDt) {
    fixedAccumulator_ -= fixedDt;
    Time::fixedTime += fixedDt;
    Time::inFixedTimeStep = true;
    // Code called in a fixed step reads the step's length from Time::deltaTime; the frame's own
    // value is put back after each step.
    Time::deltaTime = fixedDt;
    w.FixedUpdateAll();
    ForModules([fixedDt](EngineModule* m) { m->OnFixedStep(fixedDt); });
    w.NoteFixedStepDone();
    w.ResumeRoutines(RoutineStage::Fixed);
    Time::inFixedTimeStep = false;
    Time::deltaTime = dt;
  }

  w.UpdateAll();
  ForModules([dt](EngineModule* m) { m->OnUpdate(dt); });
  w.ResumeRoutines(RoutineStage::Frame);
  w.LateUpdateAll();
  ForModules([dt](EngineModule* m) { m->OnLateUpdate(dt); });
  ForModules([](EngineModule* m) { m->OnRender(); });
  w.ResumeRoutines(RoutineStage::EndOfFrame);
  w.ProcessDestroys();
  SceneManager::ProcessPendingLoads();
  // Objects of the new scene that destroyed themselves while it was built (duplicate
  // singletons) go now, before they could ever Start.
  w.ProcessDestroys();
  ForModules([](EngineModule* m) { m->OnFrameEnd(); });
  w.Compact();
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Tick();
}

void Engine::RunSeconds(float seconds) {
  // The slack keeps rounding in the summed steps from costing one extra frame.
  double end = Time::unscaledTime + seconds - 1e-6;
  while (Time::unscaledTime < end && !quitRequested_) Tick();
}

}  // namespace fl

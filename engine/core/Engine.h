#pragma once
// The engine: owns the world of objects, the modules (physics, navigation, audio,
// rendering, ...) and runs the frame loop.
//
// One Tick, in order:
//   time advance (then the hooks' frameBegin and main-thread posts) -> pending
//   Starts -> fixed steps (FixedUpdate, module fixed steps such as physics and
//   its messages, routines waiting for the fixed update) -> Update -> module
//   updates -> routines resumed on "next frame", timed waits and conditions ->
//   LateUpdate -> module late updates (camera director) -> render -> end-of-frame
//   routines -> deferred destroys -> pending scene load (and the destroys its
//   builder asked for, so a duplicate singleton made by the load never starts) ->
//   module frame ends.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace fl {

class World;

// A facility that hooks into the frame loop. Modules are created on first use
// through Engine::GetModule<M>() and live as long as the engine.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // Lower runs first within a stage.
  virtual int order() const { return 0; }
  virtual void OnFrameStart() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnUpdate(float /*dt*/) {}
  virtual void OnLateUpdate(float /*dt*/) {}
  virtual void OnRender() {}
  virtual void OnFrameEnd() {}
  // After a single-mode scene load destroyed the old scene, before the builder runs.
  virtual void OnSceneUnloaded() {}
};

// Hooks of a module that keeps process-wide state outside the world (input):
// `created` runs in every Engine's constructor, `frameBegin` at the very start of
// every frame, right after time advances and before main-thread posts are drained.
// Either may be null. Registered once per process, usually at static initialisation.
struct EngineHooks {
  void (*created)() = nullptr;
  void (*frameBegin)() = nullptr;
};

struct EngineConfig {
  bool headless = true;
  // Headless (and --fast) runs advance by exactly this unscaled step each frame.
  float fixedFrameStep = 1.0f / 60.0f;
  bool useRealClock = false;  // windowed runs measure real time between frames
  uint64_t seed = 0;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();  // destroys every object, then the modules
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; there is at most one at a time.
  static Engine& Get();
  static Engine* TryGet();

  const EngineConfig& config() const { return config_; }
  World& world() { return *world_; }

  // One frame. With no argument the step is the fixed frame step (or the measured
  // real time when useRealClock is set).
  void Tick();
  void Tick(float unscaledStep);
  void RunFrames(int frames);
  // Runs frames until `seconds` of unscaled time have passed.
  void RunSeconds(float seconds);

  // Adds hooks for every engine created from now on; returns true (for static initialisers).
  static bool AddHooks(EngineHooks hooks);

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Modules live as long as their engine, so each type remembers the one it
  // found last and the engine it belongs to: a repeat lookup costs a compare.
  template <class M>
  M& GetModule() {
    if (M* known = KnownModule<M>()) return *known;
    auto it = modules_.find(std::type_index(typeid(M)));
    if (it != modules_.end()) return Remember(static_cast<M*>(it->second));
    auto m = std::make_unique<M>();
    M& ref = *m;
    AddModule(std::type_index(typeid(M)), std::move(m));
    return Remember(&ref);
  }
  template <class M>
  M* FindModule() {
    if (M* known = KnownModule<M>()) return known;
    auto it = modules_.find(std::type_index(typeid(M)));
    return it == modules_.end() ? nullptr : &Remember(static_cast<M*>(it->second));
  }
  const std::vector<EngineModule*>& modules() const { return ordered_; }

 private:
  void AddModule(std::type_index type, std::unique_ptr<EngineModule> m);
  template <class M>
  struct ModuleSlot {
    inline static uint64_t engine = 0;  // serial_ of the engine that owns `module`
    inline static M* module = nullptr;
  };
  template <class M>
  M* KnownModule() const {
    return ModuleSlot<M>::engine == serial_ ? ModuleSlot<M>::module : nullptr;
  }
  template <class M>
  M& Remember(M* m) {
    ModuleSlot<M>::engine = serial_;
    ModuleSlot<M>::module = m;
    return *m;
  }

  inline static uint64_t lastSerial_ = 0;
  uint64_t serial_ = ++lastSerial_;  // unique per engine in the process, never 0

  EngineConfig config_;
  std::unique_ptr<World> world_;
  void MergeModules();
  template <class F>
  void ForModules(F f);

  std::unordered_map<std::type_index, EngineModule*> modules_;
  std::vector<std::unique_ptr<EngineModule>> owned_;  // creation order; destroyed in reverse
  std::vector<EngineModule*> ordered_;                // by order(), then creation
  std::vector<EngineModule*> pendingModules_;         // created while a stage was running
  int iterating_ = 0;
  double fixedAccumulator_ = 0;
  int64_t lastRealTicks_ = -1;
  bool quitRequested_ = false;
};

}  // namespace fl

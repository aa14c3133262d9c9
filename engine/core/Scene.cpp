/*
 * Keeps the scene table in World and turns load requests into one pending index that
 * ProcessPendingLoads carries out. LoadScene fills that slot at once; the asynchronous calls queue
 * an operation, which AdvanceAsyncLoads counts down before it fills the same slot. No scene is
 * torn down or built until ProcessPendingLoads runs, so game code can ask for a load in the middle
 * of a frame. The slot holds a single request, and a later one replaces it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace fl {

namespace {
// Frames an asynchronous load takes before it reaches 0.9.
constexpr int kAsyncLoadFrames = 3;

const World::SceneEntry* FindByIndex(World& w, int index) {
  for (auto& s : w.scenes)
    if (s.buildIndex == index) return &s;
  return nullptr;
}
// Register keeps the table sorted by build index, so of two scenes with the same name the one with
// the lower index is found. The pointer is good only until the table next changes.
const World::SceneEntry* FindByName(World& w, std::string_view name) {
  for (auto& s : w.scenes)
    if (s.name == name) return &s;
  return nullptr;
}
}  // namespace

// The condition reads this operation through a raw pointer, so the waiting routine must keep the
// operation alive until it is done.
void AsyncOperation::await_suspend(Routine::Handle h) {
  SuspendRoutineUntil(h, [this] { return isDone_; });
}

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  World& w = World::Get();
  for (auto& s : w.scenes) {
    if (s.buildIndex == buildIndex) {
      s.name = std::move(name);
      s.builder = std::move(builder);
      return;
    }
  }
  w.scenes.push_back({buildIndex, std::move(name), std::move(builder)});
  std::sort(w.scenes.begin(), w.scenes.end(), [](auto& a, auto& b) { return a.buildIndex < b.buildIndex; });
}

void SceneManager::ClearRegistry() {
  World& w = World::Get();
  w.scenes.clear();
  w.addresses.clear();
}

void SceneManager::RegisterAddress(std::string address, std::string sceneName) {
  World::Get().addresses[std::move(address)] = std::move(sceneName);
}

void SceneManager::LoadScene(int buildIndex) {
  World& w = World::Get();
  if (!FindByIndex(w, buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build settings");
    return;
  }
  w.pendingLoad = buildIndex;
  // Lets go of an asynchronous operation that was waiting in the slot; otherwise this load would
  // mark it as succeeded for a different scene.
  w.pendingLoadOp.reset();
}

void SceneManager::LoadScene(std::string_view name) {
  World& w = World::Get();
  const World::SceneEntry* s = FindByName(w, name);
  if (!s) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  LoadScene(s->buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, bool activateOnLoad) {
  World& w = World::Get();
  auto op = std::make_shared<AsyncOperation>();
  op->allowSceneActivation = activateOnLoad;
  // An unknown index still yields an operation: target -1 makes the next AdvanceAsyncLoads finish
  // it as Failed, so callers never get null.
  op->targetIndex_ = FindByIndex(w, buildIndex) ? buildIndex : -1;
  op->framesLeft_ = kAsyncLoadFrames;
  w.asyncOps.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, bool activateOnLoad) {
  World& w = World::Get();
  const World::SceneEntry* s = FindByName(w, name);
  return LoadSceneAsync(s ? s->buildIndex : -1, activateOnLoad);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsyncByAddress(std::string_view address, bool activateOnLoad,
                                                                      int priority) {
  World& w = World::Get();
  auto it = w.addresses.find(std::string(address));
  std::shared_ptr<AsyncOperation> op;
  if (it == w.addresses.end()) {
    // Reported through the operation's Failed status; callers decide what to say.
    op = LoadSceneAsync(-1, activateOnLoad);
  } else {
    op = LoadSceneAsync(it->second, activateOnLoad);
  }
  op->addressed_ = true;
  op->priority = priority;
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::ActivateAsync(const std::shared_ptr<AsyncOperation>& op) {
  if (!op) return op;
  if (!op->addressed_) {
    op->allowSceneActivation = true;
    return op;
  }
  auto activation = std::make_shared<AsyncOperation>();
  // Activation needs a finished load: if the operation has not Succeeded yet, the new one gets
  // target -1 and fails on the next advance.
  activation->targetIndex_ = op->status_ == AsyncOperation::Status::Succeeded ? op->targetIndex_ : -1;
  activation->framesLeft_ = 0;
  activation->allowSceneActivation = true;
  World::Get().asyncOps.push_back(activation);
  return activation;
}

Scene SceneManager::GetActiveScene() { return World::Get().activeScene; }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(World::Get().scenes.size()); }

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
  World& w = World::Get();
  if (auto* s = FindByIndex(w, buildIndex)) return {s->buildIndex, s->name};
  return {};
}

void SceneManager::AdvanceAsyncLoads() {
  World& w = World::Get();
  for (auto& op : w.asyncOps) {
    if (op->isDone_ || op->activationRequested_) continue;
    if (op->targetIndex_ < 0) {
      op->isDone_ = true;
      op->status_ = AsyncOperation::Status::Failed;
      continue;
    }
    if (op->framesLeft_ > 0) {
      --op->framesLeft_;
      // With 3 frames the calls give 0.3, 0.6 and 0.9; activation is considered from the fourth
      // call on.
      op->progress_ = 0.9f * static_cast<float>(kAsyncLoadFrames - op->framesLeft_) / kAsyncLoadFrames;
      continue;
    }
    op->progress_ = 0.9f;
    if (op->addressed_ && !op->allowSceneActivation) {
      op->progress_ = 1.0f;
      op->isDone_ = true;
      op->status_ = AsyncOperation::Status::Succeeded;
      continue;
    }
    // A plain load that may not activate yet falls through here and stays in the list at 0.9, to
    // be checked again on the next call.
    if (op->allowSceneActivation) {
      op->activationRequested_ = true;
      w.pendingLoad = op->targetIndex_;
      w.pendingLoadOp = op;
    }
  }
  w.asyncOps.erase(std::remove_if(w.asyncOps.begin(), w.asyncOps.end(),
                                  [](auto& op) { return op->isDone_ || op->activationRequested_; }),
                   w.asyncOps.end());
}

void SceneManager::ProcessPendingLoads() {
  World& w = World::Get();
  if (w.pendingLoad < 0) return;
  int index = w.pendingLoad;
  auto op = std::move(w.pendingLoadOp);
  // The slot is emptied before the handlers and the builder run, so a LoadScene made by one of
  // them survives for the next call.
  w.pendingLoad = -1;
  const World::SceneEntry* entry = FindByIndex(w, index);
  if (!entry) return;
  // Copied because the callbacks below may register scenes, which can move or replace the table
  // entry.
  SceneManager::Builder builder = entry->builder;
  Scene scene{entry->buildIndex, entry->name};

  // Single mode: every object not kept alive goes, children first, and so does
  // whatever their OnDestroy handlers spawn meanwhile (wrecks, effects).
  w.DestroySceneObjects();
  // A copy: a module may create another module from inside the notice.
  std::vector<EngineModule*> modules = Engine::Get().modules();
  for (EngineModule* m : modules) m->OnSceneUnloaded();

  w.activeScene = scene;
  ++w.sceneGeneration;
  if (Trace::enabled()) Trace::Emit("scene", scene.name, TraceArgs(scene.buildIndex));
  {
    BuildScope scope;
    if (builder) builder();
  }
  // Marked only after the builder has returned, so a routine that waits on the operation resumes
  // with the scene built.
  if (op) {
    op->progress_ = 1.0f;
    op->isDone_ = true;
    op->status_ = AsyncOperation::Status::Succeeded;
  }
}

}  // namespace fl

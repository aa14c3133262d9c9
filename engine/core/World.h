#pragma once
// The object store behind the engine: creation, activation, lifecycle calls,
// deferred destruction, timed routines and scenes. Game code uses the public
// functions of GameObject, Behaviour, Prefab and SceneManager; World is for the
// engine and its tests.
//
// Exact rules:
// - Awake runs once per component, when its object is first active in the
//   hierarchy (at once for AddComponent on an active object, after the build for
//   scenes and templates). OnEnable follows each component's Awake, and runs again
//   whenever the behaviour becomes enabled and active; OnDisable mirrors it.
// - Start runs once, at the next "pending Starts" stage, only while the behaviour
//   is enabled and active; Update/LateUpdate/FixedUpdate only after Start.
// - Destroy is deferred to the end of the frame (or a game time); until then the
//   object is fully live. Freeing runs OnDisable then OnDestroy, children first,
//   each hook at most once, and takes the object out of the world: its Ref tests
//   false and searches skip it. Its memory is deleted only at the end of the frame,
//   so callbacks still running (even the one that called DestroyImmediate on its
//   own object) never touch freed memory.
// - Once its destroy has begun an object or component never gets Awake or
//   OnEnable again, and cannot be moved out of the tree that is being destroyed.
// - Deactivating an object stops the timed routines of its behaviours.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace fl {

struct RoutineTask {
  uint64_t id = 0;
  Behaviour* owner = nullptr;  // tasks are killed before their owner is freed
  // The owner's list of its live routines.
  RoutineTask* prevOfOwner = nullptr;
  RoutineTask* nextOfOwner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // innermost suspended frame
  RoutineWait wait;
  bool running = false;
  bool dead = false;
  bool finished = false;
};

enum class RoutineStage { Frame, EndOfFrame, Fixed };

class World {
 public:
  World();
  ~World();

  static World& Get();
  static World* TryGet();

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent);
  // Creation order. While a destroy pass runs it may still hold objects freed by it.
  const std::vector<GameObject*>& objects() const { return objects_; }
  void AttachComponent(GameObject* go, std::unique_ptr<Component> c);
  void SetActive(GameObject* go, bool active);
  void SetParent(Transform* t, Transform* newParent, bool worldPositionStays);
  void SetBehaviourEnabled(Behaviour* b, bool enabled);
  void MarkKeepAlive(GameObject* go);
  void Rename(GameObject* go, std::string name);
  void Retag(GameObject* go, std::string tag);

  // Search indexes, each list in creation order. They may hold objects and
  // components freed this frame (freed(), id() 0) until the end of the frame.
  const std::vector<GameObject*>& ObjectsNamed(std::string_view name) const;
  const std::vector<GameObject*>& ObjectsTagged(std::string_view tag) const;
  // Indexed by Component::classId().
  const std::vector<std::vector<Component*>>& componentsByClass() const { return byClass_; }

  // Destruction.
  void Destroy(Object* obj, float seconds);
  void DestroyImmediate(Object* obj);
  // Single-mode scene load: every object not kept alive, and whatever their
  // OnDestroy handlers spawn meanwhile.
  void DestroySceneObjects();
  void DestroyAll();  // engine shutdown: every object, kept alive or not

  // Build scopes (scene builders, templates).
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // Frame stages, called by the engine.
  void ProcessStarts();
  void FixedUpdateAll();
  void UpdateAll();
  void LateUpdateAll();
  void ResumeRoutines(RoutineStage stage);
  void ProcessDestroys();
  void Compact();  // end of frame: drops dead entries and deletes freed objects
  void NoteFixedStepDone() { ++fixedStepsDone_; }

  // Per-frame stages a behaviour can be listed in.
  enum : int { kStageFixedUpdate = 0, kStageUpdate = 1, kStageLateUpdate = 2 };
  // Bits (1 << stage) of the per-frame hooks the behaviour's class overrides; all
  // three where the compiler's object layout is not one this can read.
  static uint8_t StageOverrides(const Behaviour* b);

  // Routines.
  Coroutine StartRoutine(Behaviour* owner, Routine r);
  void StopRoutine(Behaviour* owner, Coroutine c);
  void StopRoutines(Behaviour* owner);
  void Suspend(RoutineTask* task, std::coroutine_handle<> leaf, RoutineWait wait);
  size_t liveRoutineCount() const;
  int64_t fixedStepsDone() const { return fixedStepsDone_; }
  bool inEndOfFrame() const { return inEndOfFrame_; }

  // Scenes.
  struct SceneEntry {
    int buildIndex;
    std::string name;
    SceneManager::Builder builder;
  };
  std::vector<SceneEntry> scenes;
  std::unordered_map<std::string, std::string> addresses;
  std::vector<std::shared_ptr<AsyncOperation>> asyncOps;
  int pendingLoad = -1;
  std::shared_ptr<AsyncOperation> pendingLoadOp;
  Scene activeScene;
  uint32_t sceneGeneration = 1;

 private:
  void SyncComponent(Component* c);
  void UpdateHierarchyActive(GameObject* go);
  void StopRoutinesOfObject(GameObject* go);
  void Resume(RoutineTask* task);
  void KillTask(RoutineTask* task);
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void FreeObject(GameObject* go);
  void Retire(Object* obj);
  void UnlinkFreed();
  void DeleteFreed();
  void DestroyNow(Object* obj);
  void ProcessDueDestroys();
  template <class Pred>
  void DestroyRoots(Pred doomed);
  void MarkBuilt(GameObject* go);
  template <class List>
  void SettleBuiltSubtree(const List& postOrder);
  void SyncComponents(GameObject* go, bool stopWhenActivationChanges);
  template <class List>
  void CollectPostOrder(GameObject* go, List& out);
  bool Ready(const RoutineTask& t, RoutineStage stage) const;

  std::vector<GameObject*> objects_;    // creation order; owned (deleted at the end of the frame they are freed)
  // Search indexes (see ObjectsNamed); freed entries leave them in DropFreedFromIndexes.
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using ObjectIndex = std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>>;
  ObjectIndex byName_;
  ObjectIndex byTag_;
  std::vector<std::vector<Component*>> byClass_;
  uint64_t nextObjectSerial_ = 1;
  uint64_t nextComponentSerial_ = 1;
  void ListComponent(Component* c);
  static void IndexInsert(ObjectIndex& index, const std::string& key, GameObject* go);
  static void IndexErase(ObjectIndex& index, const std::string& key, GameObject* go);
  void DropFreedFromIndexes();
  // Scratch of DropFreedFromIndexes, kept so the sweep allocates nothing once grown.
  std::vector<uint32_t> sweepClasses_;
  std::vector<const std::string*> sweepNames_;
  std::vector<const std::string*> sweepTags_;
  // Per stage (FixedUpdate, Update, LateUpdate), the behaviours whose class
  // overrides that hook, in the order they were added; nulled when freed and
  // compacted at the end of the frame.
  struct StageList {
    std::vector<Behaviour*> items;
    std::vector<uint8_t> ready;  // per item: started and enabled (its hook is called)
    bool dirty = false;
  };
  StageList stages_[3];
  void ListInStages(Behaviour* b);
  void UnlistFromStages(Behaviour* b);
  void NoteReady(Behaviour* b);  // after its started_ or enableCalled_ changed
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  bool tasksDirty_ = false;
  uint64_t nextTaskId_ = 1;
  int64_t fixedStepsDone_ = 0;
  bool inEndOfFrame_ = false;

  std::vector<Ref<Object>> pendingDestroys_;  // each has destroyPending_ set and its due time
  std::vector<Ref<Object>> dueScratch_;

  int buildDepth_ = 0;
  int destroyDepth_ = 0;
  bool unlinkPending_ = false;  // objects_ still holds freed objects
  // Freed objects and components destroyed alone, deleted at the end of the frame.
  std::vector<GameObject*> graveyard_;
  std::vector<std::unique_ptr<Component>> removedComponents_;
  // Child lists still holding freed roots; cleaned before their memory goes.
  std::vector<Ref<Transform>> staleParents_;
  std::vector<Ref<GameObject>> built_;

  // Stacks shared by nested calls for the lists they walk while callbacks run
  // (see ScratchList in World.cpp), so walking them allocates nothing.
  std::vector<Component*> componentScratch_;
  std::vector<Transform*> childScratch_;
  std::vector<GameObject*> objectScratch_;
};

}  // namespace fl

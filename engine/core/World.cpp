#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fl {

namespace {

// A list kept on a stack shared by nested calls: callbacks that run while it is
// being walked push their own lists above it and pop them before returning, so
// once the stack has grown no walk allocates. Filled once, then only read.
template <class T>
class ScratchList {
 public:
  explicit ScratchList(std::vector<T>& stack) : stack_(stack), base_(stack.size()) {}
  ~ScratchList() { stack_.resize(base_); }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;

  void push_back(T v) { stack_.push_back(v); }
  size_t size() const { return stack_.size() - base_; }
  T operator[](size_t i) const { return stack_[base_ + i]; }

 private:
  std::vector<T>& stack_;
  size_t base_;
};

}  // namespace

World::World() = default;

World::~World() { DestroyAll(); }

World& World::Get() { return Engine::Get().world(); }

World* World::TryGet() {
  Engine* e = Engine::TryGet();
  return e ? &e->world() : nullptr;
}

// ---- objects -------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
  if (parent && parent->gameObject()->freed_) {
    Log::Error("Cannot create '" + name + "' under '" + parent->name() + "': it has been destroyed");
    parent = nullptr;
  }
  auto* go = new GameObject(std::move(name));
  objects_.push_back(go);
  auto t = std::make_unique<Transform>();
  t->gameObject_ = go;
  t->classId_ = detail::ClassIdOf(typeid(Transform));
  go->transform_ = t.get();
  go->components_.push_back(std::move(t));
  if (parent) {
    parent->children_.push_back(go->transform_);
    go->transform_->parent_ = parent;
    go->keepAlive_ = parent->gameObject()->keepAlive_;
    go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
  }
  if (buildDepth_ > 0) {
    go->inBuildList_ = true;
    built_.push_back(go);
  }
  return go;
}

void World::AttachComponent(GameObject* go, std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = go;
  raw->classId_ = detail::ClassIdOf(typeid(*raw));
  go->components_.push_back(std::move(c));
  if (go->freed_) {
    // Added to an object that is already gone: it goes with it, unseen.
    Retire(raw);
    return;
  }
  if (auto* b = ComponentCast<Behaviour>(raw)) {
    raw->isBehaviour_ = true;
    b->updateIndex_ = behaviours_.size();
    behaviours_.push_back(b);
  }
  if (buildDepth_ > 0) {
    MarkBuilt(go);
    return;
  }
  SyncComponent(raw);
}

// Queues an object for the lifecycle pass at the end of the current build.
void World::MarkBuilt(GameObject* go) {
  if (go->inBuildList_) return;
  go->inBuildList_ = true;
  built_.push_back(go);
}

// Brings one component's lifecycle state in line with its object's activation and
// its enabled switch: Awake on first activation, then OnEnable / OnDisable. Once
// its destroy has begun a component only ever goes down.
void World::SyncComponent(Component* c) {
  GameObject* go = c->gameObject_;
  if (!go->activeInHierarchy_ || go->beingDestroyed_ || c->beingDestroyed_) {
    if (c->isBehaviour_) {
      auto* b = static_cast<Behaviour*>(c);
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
      }
    }
    return;
  }
  if (!c->awakened_) {
    if (buildDepth_ > 0) {
      // Woken up by a change made while something is being built (a scene builder
      // switching on a kept object, say): Awake runs with the build's own.
      MarkBuilt(go);
      return;
    }
    c->awakened_ = true;
    c->Awake();
    if (!go->activeInHierarchy_ || go->beingDestroyed_) return;
  }
  if (!c->isBehaviour_) return;
  auto* b = static_cast<Behaviour*>(c);
  bool want = b->enabled_ && go->activeInHierarchy_;
  if (want && !b->enableCalled_) {
    b->enableCalled_ = true;
    if (!b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      startQueue_.emplace_back(b);
    }
    b->OnEnable();
  } else if (!want && b->enableCalled_) {
    b->enableCalled_ = false;
    b->OnDisable();
  }
}

void World::UpdateHierarchyActive(GameObject* go) {
  if (go->freed_) return;
  Transform* p = go->transform_->parent_;
  bool now = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  if (now == go->activeInHierarchy_) return;
  go->activeInHierarchy_ = now;
  if (!now) StopRoutinesOfObject(go);
  SyncComponents(go, true);
  // A component may have flipped the object again (or destroyed it) from inside its
  // callback; the nested call has then brought everything in line.
  if (go->activeInHierarchy_ != now || go->freed_) return;
  // Callbacks may add, destroy or move children; walk the ones that were there.
  ScratchList<Transform*> kids(childScratch_);
  for (Transform* k : go->transform_->children()) kids.push_back(k);
  for (size_t i = 0; i < kids.size(); ++i) {
    Transform* k = kids[i];
    if (k->parent_ != go->transform_ || k->gameObject()->freed_) continue;
    UpdateHierarchyActive(k->gameObject());
  }
}

// Inside a build only the flags change (parents before children); the lifecycle
// runs when the build ends, also for objects from outside put under it.
template <class List>
void World::SettleBuiltSubtree(const List& postOrder) {
  for (size_t i = postOrder.size(); i-- > 0;) {
    GameObject* g = postOrder[i];
    Transform* gp = g->transform_->parent_;
    g->activeInHierarchy_ = g->activeSelf_ && (!gp || gp->gameObject()->activeInHierarchy_);
    MarkBuilt(g);
  }
}

void World::SetActive(GameObject* go, bool active) {
  if (go->activeSelf_ == active) return;
  go->activeSelf_ = active;
  if (buildDepth_ > 0 && go->inBuildList_) {
    // Still being assembled: only the flags change; lifecycle runs after the build,
    // also for objects from outside that were put under it.
    ScratchList<GameObject*> sub(objectScratch_);
    CollectPostOrder(go, sub);
    SettleBuiltSubtree(sub);
    return;
  }
  UpdateHierarchyActive(go);
}

void World::SetBehaviourEnabled(Behaviour* b, bool enabled) {
  if (b->enabled_ == enabled) return;
  b->enabled_ = enabled;
  if (b->awakened_ || b->gameObject_->activeInHierarchy_) SyncComponent(b);
}

void World::SetParent(Transform* t, Transform* newParent, bool worldPositionStays) {
  if (t->parent_ == newParent) return;
  if (t->gameObject()->beingDestroyed_) {
    Log::Error("Cannot move '" + t->name() + "' while it is being destroyed");
    return;
  }
  if (newParent && newParent->gameObject()->freed_) {
    Log::Error("Cannot parent '" + t->name() + "' under '" + newParent->name() + "': it has been destroyed");
    return;
  }
  if (newParent && newParent->IsChildOf(t)) {
    Log::Error("Cannot parent '" + t->name() + "' under its own descendant '" + newParent->name() + "'");
    return;
  }
  Vector3 wp = t->position();
  Quaternion wr = t->rotation();
  Vector3 ws = t->lossyScale();
  if (t->parent_) t->parent_->RemoveChild(t);
  t->parent_ = newParent;
  if (newParent) newParent->children_.push_back(t);
  if (worldPositionStays) {
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
    t->localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                             ps.z != 0 ? ws.z / ps.z : ws.z);
    t->SetRotation(wr);
    t->SetPosition(wp);
  }
  t->MarkChanged();
  GameObject* go = t->gameObject();
  const bool assembling = buildDepth_ > 0 && go->inBuildList_;
  ScratchList<GameObject*> sub(objectScratch_);
  if (newParent || assembling) CollectPostOrder(go, sub);
  if (newParent) {
    bool keep = newParent->gameObject()->keepAlive_;
    for (size_t i = 0; i < sub.size(); ++i) sub[i]->keepAlive_ = keep;
  }
  if (assembling) {
    SettleBuiltSubtree(sub);
    return;
  }
  UpdateHierarchyActive(go);
}

void World::MarkKeepAlive(GameObject* go) {
  Transform* root = go->transform_->root();
  ScratchList<GameObject*> sub(objectScratch_);
  CollectPostOrder(root->gameObject(), sub);
  for (size_t i = 0; i < sub.size(); ++i) sub[i]->keepAlive_ = true;
}

void World::EndBuild() {
  if (--buildDepth_ > 0) return;
  while (!built_.empty()) {
    std::vector<Ref<GameObject>> list;
    list.swap(built_);
    for (auto& r : list) {
      GameObject* go = r.get();
      if (!go) continue;
      go->inBuildList_ = false;
    }
    // Inactive ones too: a live object put under a root that was then switched off
    // must hear OnDisable.
    for (auto& r : list) {
      GameObject* go = r.get();
      if (!go || go->beingDestroyed_) continue;
      SyncComponents(go, false);
    }
  }
}

// Syncs the components present now. Parts added by the callbacks have been synced
// by AddComponent itself; parts they destroy are still in memory and, being
// destroyed, are left alone by SyncComponent.
void World::SyncComponents(GameObject* go, bool stopWhenActivationChanges) {
  const bool active = go->activeInHierarchy_;
  ScratchList<Component*> parts(componentScratch_);
  for (auto& c : go->components_) parts.push_back(c.get());
  for (size_t i = 0; i < parts.size(); ++i) {
    SyncComponent(parts[i]);
    if (stopWhenActivationChanges && go->activeInHierarchy_ != active) return;
  }
}

// ---- destruction ---------------------------------------------------------

void World::Destroy(Object* obj, float seconds) {
  if (!obj || obj->id_ == 0) return;
  if (dynamic_cast<Transform*>(obj)) {
    Log::Error("Destroying a Transform is not allowed; destroy its game object instead");
    return;
  }
  double due = Time::time + std::max(0.0f, seconds);
  if (obj->destroyPending_) {
    obj->destroyAt_ = std::min(obj->destroyAt_, due);
    return;
  }
  obj->destroyPending_ = true;
  obj->destroyAt_ = due;
  pendingDestroys_.emplace_back(obj);
}

void World::DestroyImmediate(Object* obj) {
  if (!obj || obj->id_ == 0) return;
  ++destroyDepth_;
  DestroyNow(obj);
  if (--destroyDepth_ == 0) UnlinkFreed();
}

void World::DestroyNow(Object* obj) {
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    if (go->beingDestroyed_) return;
    DestroyObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroying a Transform is not allowed; destroy its game object instead");
      return;
    }
    DestroyComponentNow(c);
  }
}

void World::ProcessDestroys() {
  ++destroyDepth_;
  ProcessDueDestroys();
  if (--destroyDepth_ == 0) UnlinkFreed();
}

void World::ProcessDueDestroys() {
  std::vector<Ref<Object>> due;
  due.swap(dueScratch_);
  // Handlers may destroy more objects; keep going until nothing is due.
  for (int guard = 0; guard < 64; ++guard) {
    due.clear();
    size_t kept = 0;
    for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
      Object* o = pendingDestroys_[i].get();
      if (!o) continue;  // freed meanwhile (with an ancestor, or at once)
      if (o->destroyAt_ <= Time::time)
        due.push_back(pendingDestroys_[i]);
      else
        pendingDestroys_[kept++] = pendingDestroys_[i];
    }
    pendingDestroys_.resize(kept);
    if (due.empty()) break;
    for (auto& r : due)
      if (Object* o = r.get()) DestroyNow(o);
  }
  due.clear();
  dueScratch_.swap(due);
}

template <class List>
void World::CollectPostOrder(GameObject* go, List& out) {
  for (Transform* k : go->transform_->children()) CollectPostOrder(k->gameObject(), out);
  out.push_back(go);
}

void World::DestroyObjectNow(GameObject* root) {
  // Children first; handlers can add children to a dying object, so repeat until
  // every object of the subtree has had its callbacks. Handlers may also destroy
  // parts of the tree (or an ancestor) at once, or move a child not yet reached
  // elsewhere: such objects are skipped here.
  for (;;) {
    bool any = false;
    ScratchList<GameObject*> sub(objectScratch_);
    CollectPostOrder(root, sub);
    for (size_t n = 0; n < sub.size(); ++n) {
      GameObject* go = sub[n];
      if (go->beingDestroyed_ || !go->transform_->IsChildOf(root->transform_)) continue;
      any = true;
      go->beingDestroyed_ = true;
      StopRoutinesOfObject(go);
      ScratchList<Component*> parts(componentScratch_);
      for (auto& c : go->components_) parts.push_back(c.get());
      for (size_t i = 0; i < parts.size(); ++i) {
        Component* c = parts[i];
        if (c->beingDestroyed_ || !c->isBehaviour_) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (b->enableCalled_) {
          b->enableCalled_ = false;
          b->OnDisable();
        }
      }
      for (size_t i = 0; i < parts.size(); ++i) {
        Component* c = parts[i];
        if (c->beingDestroyed_) continue;  // destroyed on its own from a handler
        c->beingDestroyed_ = true;
        if (c->awakened_) c->OnDestroy();
      }
      StopRoutinesOfObject(go);
    }
    if (!any) break;
  }
  if (root->freed_) return;  // an ancestor went at once from inside a handler
  if (Transform* p = root->transform_->parent_) {
    // Left in the parent's list until its next read (see Transform::children_).
    if (!p->childrenStale_) staleParents_.emplace_back(p);
    p->childrenStale_ = true;
  }
  root->transform_->parent_ = nullptr;
  ScratchList<GameObject*> sub(objectScratch_);
  CollectPostOrder(root, sub);
  for (size_t i = 0; i < sub.size(); ++i) FreeObject(sub[i]);
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject_;
  // A part of a dying object goes with it; a part already on its way ignores a repeat.
  if (c->beingDestroyed_ || go->beingDestroyed_) return;
  c->beingDestroyed_ = true;
  if (c->isBehaviour_) {
    auto* b = static_cast<Behaviour*>(c);
    StopRoutines(b);
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      b->OnDisable();
    }
  }
  if (c->awakened_) c->OnDestroy();
  if (go->freed_) return;  // the handlers destroyed the whole object; the part went with it
  if (c->isBehaviour_) {
    auto* b = static_cast<Behaviour*>(c);
    StopRoutines(b);
    if (b->updateIndex_ < behaviours_.size() && behaviours_[b->updateIndex_] == b) {
      behaviours_[b->updateIndex_] = nullptr;
      behavioursDirty_ = true;
    }
  }
  Retire(c);
  auto& comps = go->components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (comps[i].get() == c) {
      removedComponents_.push_back(std::move(comps[i]));
      comps.erase(comps.begin() + static_cast<long>(i));
      break;
    }
  }
}

// Takes an object out of the object table: every Ref to it tests false from now on.
// Its memory stays until DeleteFreed.
void World::Retire(Object* obj) {
  if (obj->id_ == 0) return;
  ObjectTable::Unregister(obj->id_);
  obj->id_ = 0;
}

void World::FreeObject(GameObject* go) {
  if (go->freed_) return;
  for (auto& c : go->components_) {
    if (!c->isBehaviour_) continue;
    auto* b = static_cast<Behaviour*>(c.get());
    StopRoutines(b);
    if (b->updateIndex_ < behaviours_.size() && behaviours_[b->updateIndex_] == b) {
      behaviours_[b->updateIndex_] = nullptr;
      behavioursDirty_ = true;
    }
  }
  go->freed_ = true;
  for (auto& c : go->components_) Retire(c.get());
  Retire(go);
  unlinkPending_ = true;
  graveyard_.push_back(go);
}

// The outermost destroy is done: the freed objects leave the object list.
void World::UnlinkFreed() {
  if (!unlinkPending_) return;
  unlinkPending_ = false;
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](GameObject* g) { return g->freed_; }),
                 objects_.end());
}

// End of frame: nothing is mid-flight any more, so freed memory can go.
void World::DeleteFreed() {
  UnlinkFreed();
  for (auto& p : staleParents_)
    if (Transform* t = p.get()) t->children();
  staleParents_.clear();
  std::vector<std::unique_ptr<Component>> parts;
  parts.swap(removedComponents_);
  parts.clear();
  std::vector<GameObject*> dead;
  dead.swap(graveyard_);
  for (GameObject* go : dead) {
    go->transform_->children_.clear();
    // Components go in reverse order, the Transform last.
    while (!go->components_.empty()) go->components_.pop_back();
    delete go;
  }
  // Keep the capacity for the next frame unless destructors queued more meanwhile.
  if (graveyard_.empty()) {
    dead.clear();
    graveyard_.swap(dead);
  }
}

// Every root that `doomed` picks, and whatever their handlers create meanwhile, in
// one destroy pass (so the object list is swept once, not once per root).
template <class Pred>
void World::DestroyRoots(Pred doomed) {
  ++destroyDepth_;
  std::vector<Ref<GameObject>> roots;
  for (int guard = 0; guard < 8; ++guard) {
    roots.clear();
    for (GameObject* go : objects_)
      if (!go->freed_ && !go->transform_->parent_ && doomed(go)) roots.emplace_back(go);
    if (roots.empty()) break;
    for (auto& r : roots)
      if (GameObject* go = r.get()) DestroyNow(go);
  }
  if (--destroyDepth_ == 0) UnlinkFreed();
}

void World::DestroySceneObjects() {
  DestroyRoots([](GameObject* go) { return !go->keepAlive_; });
}

void World::DestroyAll() {
  for (size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i]) KillTask(tasks_[i].get());
  DestroyRoots([](GameObject*) { return true; });
  DeleteFreed();
  tasks_.clear();
  behaviours_.clear();
  startQueue_.clear();
  pendingDestroys_.clear();
}

// ---- frame stages --------------------------------------------------------

void World::ProcessStarts() {
  while (!startQueue_.empty()) {
    std::vector<Ref<Behaviour>> queue;
    queue.swap(startQueue_);
    for (auto& r : queue) {
      Behaviour* b = r.get();
      if (!b) continue;
      b->startQueued_ = false;
      if (b->started_ || !b->enableCalled_) continue;
      b->started_ = true;
      b->Start();
    }
  }
}

void World::FixedUpdateAll() {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enableCalled_) b->FixedUpdate();
  }
}

void World::UpdateAll() {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enableCalled_) b->Update();
  }
}

void World::LateUpdateAll() {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enableCalled_) b->LateUpdate();
  }
}

void World::Compact() {
  if (behavioursDirty_) {
    size_t w = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
      Behaviour* b = behaviours_[i];
      if (!b) continue;
      b->updateIndex_ = w;
      behaviours_[w++] = b;
    }
    behaviours_.resize(w);
    behavioursDirty_ = false;
  }
  if (tasksDirty_) {
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [](const auto& t) { return !t || (t->dead && !t->running && !t->root); }),
                 tasks_.end());
    tasksDirty_ = false;
  }
  DeleteFreed();
}

// ---- routines ------------------------------------------------------------

Coroutine World::StartRoutine(Behaviour* owner, Routine r) {
  if (!r.valid()) return {};
  if (!owner->gameObject_->activeInHierarchy_ || owner->gameObject_->beingDestroyed_ || owner->beingDestroyed_) {
    Log::Warning("Coroutine couldn't be started because the game object '" + owner->name() + "' is inactive");
    return {};
  }
  auto task = std::make_unique<RoutineTask>();
  task->id = nextTaskId_++;
  task->owner = owner;
  task->root = r.release();
  task->root.promise().task = task.get();
  task->leaf = task->root;
  RoutineTask* raw = task.get();
  tasks_.push_back(std::move(task));
  raw->nextOfOwner = owner->routines_;
  if (owner->routines_) owner->routines_->prevOfOwner = raw;
  owner->routines_ = raw;
  Coroutine handle{raw->id};
  Resume(raw);
  return handle;
}

void World::Suspend(RoutineTask* task, std::coroutine_handle<> leaf, RoutineWait wait) {
  task->leaf = leaf;
  task->wait = std::move(wait);
}

void World::Resume(RoutineTask* task) {
  task->running = true;
  task->wait.kind = RoutineWait::Kind::None;
  task->leaf.resume();
  task->running = false;
  if (task->finished || task->dead) KillTask(task);
}

void World::KillTask(RoutineTask* task) {
  if (Behaviour* owner = task->owner) {
    if (task->prevOfOwner)
      task->prevOfOwner->nextOfOwner = task->nextOfOwner;
    else
      owner->routines_ = task->nextOfOwner;
    if (task->nextOfOwner) task->nextOfOwner->prevOfOwner = task->prevOfOwner;
    task->prevOfOwner = task->nextOfOwner = nullptr;
    task->owner = nullptr;
  }
  task->dead = true;
  // A routine that stops itself (or whose owner goes) while running is torn down
  // once it has suspended.
  if (task->running || !task->root) return;
  Routine::Handle root = task->root;
  task->root = {};
  root.destroy();
  tasksDirty_ = true;  // the entry is dropped at the end of the frame
}

void World::StopRoutine(Behaviour* owner, Coroutine c) {
  if (!c) return;
  for (RoutineTask* t = owner->routines_; t; t = t->nextOfOwner) {
    if (t->id == c.id) {
      KillTask(t);
      return;
    }
  }
}

// Each kill unlinks the task first, so the list shrinks even when tearing a frame
// down runs code that touches it.
void World::StopRoutines(Behaviour* owner) {
  while (RoutineTask* t = owner->routines_) KillTask(t);
}

void World::StopRoutinesOfObject(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->isBehaviour_) StopRoutines(static_cast<Behaviour*>(c));
  }
}

size_t World::liveRoutineCount() const {
  size_t n = 0;
  for (auto& t : tasks_)
    if (t && !t->dead) ++n;
  return n;
}

bool World::Ready(const RoutineTask& t, RoutineStage stage) const {
  using K = RoutineWait::Kind;
  const RoutineWait& w = t.wait;
  switch (stage) {
    case RoutineStage::Frame:
      if (Time::frameCount <= w.frame) return false;
      switch (w.kind) {
        case K::NextFrame: return true;
        case K::Seconds: return Time::time >= w.target;
        case K::Realtime: return Time::realtimeSinceStartup >= w.target;
        case K::Until: return w.predicate();
        case K::While: return !w.predicate();
        default: return false;
      }
    case RoutineStage::EndOfFrame:
      return w.kind == K::EndOfFrame && Time::frameCount >= w.frame;
    case RoutineStage::Fixed:
      return w.kind == K::FixedUpdate && fixedStepsDone_ >= static_cast<int64_t>(w.target);
  }
  return false;
}

void World::ResumeRoutines(RoutineStage stage) {
  inEndOfFrame_ = stage == RoutineStage::EndOfFrame;
  size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineTask* t = tasks_[i].get();
    if (!t || t->dead || t->running || !t->root) continue;
    if (Ready(*t, stage)) Resume(t);
  }
  inEndOfFrame_ = false;
}

}  // namespace fl

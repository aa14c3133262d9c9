#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fl {

World::World() = default;

World::~World() { DestroyAll(); }

World& World::Get() { return Engine::Get().world(); }

World* World::TryGet() {
  Engine* e = Engine::TryGet();
  return e ? &e->world() : nullptr;
}

// ---- objects -------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto* go = new GameObject(std::move(name));
  objects_.push_back(go);
  auto t = std::make_unique<Transform>();
  t->gameObject_ = go;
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
  go->components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    raw->isBehaviour_ = true;
    b->updateIndex_ = behaviours_.size();
    behaviours_.push_back(b);
  }
  if (buildDepth_ > 0) {
    if (!go->inBuildList_) {
      go->inBuildList_ = true;
      built_.push_back(go);
    }
    return;
  }
  SyncComponent(raw);
}

// Brings one component's lifecycle state in line with its object's activation and
// its enabled switch: Awake on first activation, then OnEnable / OnDisable.
void World::SyncComponent(Component* c) {
  GameObject* go = c->gameObject_;
  if (!go->activeInHierarchy_) {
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
    if (buildDepth_ > 0) return;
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
  Transform* p = go->transform_->parent_;
  bool now = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  if (now == go->activeInHierarchy_) return;
  go->activeInHierarchy_ = now;
  if (!now) StopRoutinesOfObject(go);
  for (size_t i = 0; i < go->components_.size(); ++i) {
    SyncComponent(go->components_[i].get());
    // A component may have flipped the object again from inside its callback; the
    // nested call has then brought everything in line.
    if (go->activeInHierarchy_ != now) return;
  }
  std::vector<Transform*> kids = go->transform_->children_;
  for (Transform* k : kids) {
    if (k->parent_ != go->transform_) continue;
    UpdateHierarchyActive(k->gameObject());
  }
}

void World::SetActive(GameObject* go, bool active) {
  if (go->activeSelf_ == active) return;
  go->activeSelf_ = active;
  if (buildDepth_ > 0 && go->inBuildList_) {
    // Still being assembled: only the flags change; lifecycle runs after the build.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      Transform* gp = g->transform_->parent_;
      g->activeInHierarchy_ = g->activeSelf_ && (!gp || gp->gameObject()->activeInHierarchy_);
      for (Transform* k : g->transform_->children_) stack.push_back(k->gameObject());
    }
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
  if (newParent) {
    bool keep = newParent->gameObject()->keepAlive_;
    std::vector<GameObject*> sub;
    CollectPostOrder(go, sub);
    for (GameObject* g : sub) g->keepAlive_ = keep;
  }
  if (buildDepth_ > 0 && go->inBuildList_) {
    std::vector<GameObject*> sub;
    CollectPostOrder(go, sub);
    for (auto it = sub.rbegin(); it != sub.rend(); ++it) {
      GameObject* g = *it;
      Transform* gp = g->transform_->parent_;
      g->activeInHierarchy_ = g->activeSelf_ && (!gp || gp->gameObject()->activeInHierarchy_);
    }
    return;
  }
  UpdateHierarchyActive(go);
}

void World::MarkKeepAlive(GameObject* go) {
  Transform* root = go->transform_->root();
  std::vector<GameObject*> sub;
  CollectPostOrder(root->gameObject(), sub);
  for (GameObject* g : sub) g->keepAlive_ = true;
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
    for (auto& r : list) {
      GameObject* go = r.get();
      if (!go || !go->activeInHierarchy_ || go->beingDestroyed_) continue;
      for (size_t i = 0; i < go->components_.size(); ++i) {
        SyncComponent(go->components_[i].get());
        if (!go->activeInHierarchy_) break;
      }
    }
  }
}

// ---- destruction ---------------------------------------------------------

void World::Destroy(Object* obj, float seconds) {
  if (!obj) return;
  if (dynamic_cast<Transform*>(obj)) {
    Log::Error("Destroying a Transform is not allowed; destroy its game object instead");
    return;
  }
  double due = Time::time + std::max(0.0f, seconds);
  auto it = pendingIndex_.find(obj->id());
  if (it != pendingIndex_.end() && pendingDestroys_[it->second].obj.get() == obj) {
    double& t = pendingDestroys_[it->second].time;
    t = std::min(t, due);
  } else {
    pendingIndex_[obj->id()] = pendingDestroys_.size();
    pendingDestroys_.push_back({Ref<Object>(obj), due});
  }
  obj->destroyPending_ = true;
}

void World::DestroyImmediate(Object* obj) {
  if (!obj) return;
  ++destroyDepth_;
  DestroyNow(obj);
  if (--destroyDepth_ == 0) FlushGraveyard();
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
  if (--destroyDepth_ == 0) FlushGraveyard();
}

void World::ProcessDueDestroys() {
  // Handlers may destroy more objects; keep going until nothing is due.
  for (int guard = 0; guard < 64; ++guard) {
    std::vector<Object*> due;
    std::vector<PendingDestroy> keep;
    for (auto& p : pendingDestroys_) {
      Object* o = p.obj.get();
      if (!o) continue;
      if (p.time <= Time::time)
        due.push_back(o);
      else
        keep.push_back(p);
    }
    pendingDestroys_.swap(keep);
    pendingIndex_.clear();
    for (size_t i = 0; i < pendingDestroys_.size(); ++i) pendingIndex_[pendingDestroys_[i].obj.index()] = i;
    if (due.empty()) return;
    std::vector<Ref<Object>> refs(due.begin(), due.end());
    for (auto& r : refs) {
      Object* o = r.get();
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o); g && g->freed_) continue;  // went with an ancestor
      DestroyNow(o);
    }
  }
}

void World::CollectPostOrder(GameObject* go, std::vector<GameObject*>& out) {
  for (Transform* k : go->transform_->children_) CollectPostOrder(k->gameObject(), out);
  out.push_back(go);
}

void World::DestroyObjectNow(GameObject* root) {
  std::vector<GameObject*> done;
  // Children first; handlers can add children to a dying object, so repeat until
  // every object of the subtree has had its callbacks.
  for (;;) {
    std::vector<GameObject*> sub;
    CollectPostOrder(root, sub);
    bool any = false;
    for (GameObject* go : sub) {
      if (go->beingDestroyed_) continue;
      any = true;
      go->beingDestroyed_ = true;
      StopRoutinesOfObject(go);
      for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->isBehaviour_) {
          auto* b = static_cast<Behaviour*>(c);
          if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
          }
        }
      }
      for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->awakened_) c->OnDestroy();
      }
      StopRoutinesOfObject(go);
    }
    if (!any) break;
  }
  if (root->transform_->parent_) root->transform_->parent_->RemoveChild(root->transform_);
  root->transform_->parent_ = nullptr;
  std::vector<GameObject*> sub;
  CollectPostOrder(root, sub);
  for (GameObject* go : sub) FreeObject(go);
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject_;
  if (c->isBehaviour_) {
    auto* b = static_cast<Behaviour*>(c);
    StopRoutines(b);
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      b->OnDisable();
    }
  }
  if (c->awakened_) c->OnDestroy();
  if (c->isBehaviour_) {
    auto* b = static_cast<Behaviour*>(c);
    StopRoutines(b);
    if (b->updateIndex_ < behaviours_.size() && behaviours_[b->updateIndex_] == b) {
      behaviours_[b->updateIndex_] = nullptr;
      behavioursDirty_ = true;
    }
  }
  auto& comps = go->components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (comps[i].get() == c) {
      std::unique_ptr<Component> dying = std::move(comps[i]);
      comps.erase(comps.begin() + static_cast<long>(i));
      dying.reset();
      break;
    }
  }
}

void World::FlushGraveyard() {
  if (graveyard_.empty()) return;
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](GameObject* g) { return g->freed_; }),
                 objects_.end());
  std::vector<GameObject*> dead;
  dead.swap(graveyard_);
  for (GameObject* go : dead) {
    go->transform_->children_.clear();
    // Components go in reverse order, the Transform last.
    while (!go->components_.empty()) go->components_.pop_back();
    delete go;
  }
}

void World::FreeObject(GameObject* go) {
  for (auto& c : go->components_) {
    if (!c->isBehaviour_) continue;
    auto* b = static_cast<Behaviour*>(c.get());
    StopRoutines(b);
    if (b->updateIndex_ < behaviours_.size() && behaviours_[b->updateIndex_] == b) {
      behaviours_[b->updateIndex_] = nullptr;
      behavioursDirty_ = true;
    }
  }
  // Memory goes when the outermost destroy is done, so handlers still running in
  // this pass never see freed objects.
  go->freed_ = true;
  graveyard_.push_back(go);
}

void World::DestroyAll() {
  for (auto& t : tasks_)
    if (t) KillTask(t.get());
  for (int guard = 0; guard < 8 && !objects_.empty(); ++guard) {
    std::vector<Ref<GameObject>> roots;
    for (GameObject* go : objects_)
      if (!go->transform_->parent_) roots.emplace_back(go);
    for (auto& r : roots)
      if (GameObject* go = r.get(); go && !go->freed_) DestroyImmediate(go);
  }
  FlushGraveyard();
  tasks_.clear();
  behaviours_.clear();
  startQueue_.clear();
  pendingDestroys_.clear();
  pendingIndex_.clear();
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
}

// ---- routines ------------------------------------------------------------

Coroutine World::StartRoutine(Behaviour* owner, Routine r) {
  if (!r.valid()) return {};
  if (!owner->gameObject_->activeInHierarchy_ || owner->gameObject_->beingDestroyed_) {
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
  ++owner->routineCount_;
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
  if (task->owner) {
    --task->owner->routineCount_;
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
  for (size_t i = 0; i < tasks_.size(); ++i) {
    RoutineTask* t = tasks_[i].get();
    if (t && t->owner == owner && t->id == c.id) {
      KillTask(t);
      return;
    }
  }
}

void World::StopRoutines(Behaviour* owner) {
  if (owner->routineCount_ <= 0) return;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    RoutineTask* t = tasks_[i].get();
    if (t && t->owner == owner) KillTask(t);
  }
}

void World::StopRoutinesOfObject(GameObject* go) {
  for (auto& c : go->components_)
    if (c->isBehaviour_) StopRoutines(static_cast<Behaviour*>(c.get()));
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

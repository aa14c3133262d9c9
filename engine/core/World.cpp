#include "engine/core/World.h"

#include <algorithm>
#include <cstring>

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

World::World() { ++detail::classListEpoch; }

World::~World() {
  DestroyAll();
  ++detail::classListEpoch;
}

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
  go->serial_ = nextObjectSerial_++;
  objects_.push_back(go);
  byName_[go->name_].push_back(go);
  byTag_[go->tag_].push_back(go);
  auto t = std::make_unique<Transform>();
  t->gameObject_ = go;
  static const uint32_t kTransformClass = detail::ClassIdOf(typeid(Transform));
  t->classId_ = kTransformClass;
  go->transform_ = t.get();
  go->components_.push_back(std::move(t));
  ListComponent(go->transform_);
  if (parent) {
    parent->children_.push_back(go->transform_);
    parent->NoteWatchedChange();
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
  ListComponent(raw);
  if (auto* b = ComponentCast<Behaviour>(raw)) {
    raw->isBehaviour_ = true;
    ListInStages(b);
  }
  if (buildDepth_ > 0) {
    MarkBuilt(go);
    return;
  }
  SyncComponent(raw);
}

// Keeps each class list in search order: usually the component belongs to the
// newest object and goes last; one added to an older object goes in its place.
void World::ListComponent(Component* c) {
  c->serial_ = nextComponentSerial_++;
  if (byClass_.size() <= c->classId_) byClass_.resize(c->classId_ + 1);
  std::vector<Component*>& list = byClass_[c->classId_];
  if (list.empty()) ++detail::classListEpoch;
  if (list.empty() || detail::SearchOrderLess(list.back(), c)) {
    list.push_back(c);
    return;
  }
  list.insert(std::upper_bound(list.begin(), list.end(), c, detail::SearchOrderLess), c);
}

void World::IndexInsert(ObjectIndex& index, const std::string& key, GameObject* go) {
  auto it = index.find(key);
  if (it == index.end()) it = index.emplace(key, std::vector<GameObject*>{}).first;
  std::vector<GameObject*>& list = it->second;
  auto older = [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; };
  list.insert(std::upper_bound(list.begin(), list.end(), go, older), go);
}

void World::IndexErase(ObjectIndex& index, const std::string& key, GameObject* go) {
  auto it = index.find(key);
  if (it == index.end()) return;
  std::vector<GameObject*>& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), go), list.end());
  if (list.empty()) index.erase(it);
}

void World::Rename(GameObject* go, std::string name) {
  IndexErase(byName_, go->name_, go);
  go->name_ = std::move(name);
  if (!go->freed_) IndexInsert(byName_, go->name_, go);
}

void World::Retag(GameObject* go, std::string tag) {
  IndexErase(byTag_, go->tag_, go);
  go->tag_ = std::move(tag);
  if (!go->freed_) IndexInsert(byTag_, go->tag_, go);
}

const std::vector<GameObject*>& World::ObjectsNamed(std::string_view name) const {
  static const std::vector<GameObject*> none;
  auto it = byName_.find(name);
  return it == byName_.end() ? none : it->second;
}

const std::vector<GameObject*>& World::ObjectsTagged(std::string_view tag) const {
  static const std::vector<GameObject*> none;
  auto it = byTag_.find(tag);
  return it == byTag_.end() ? none : it->second;
}

// Before freed memory goes: every index forgets the freed objects and components.
void World::DropFreedFromIndexes() {
  if (graveyard_.empty() && removedComponents_.empty()) return;
  std::vector<uint32_t>& classes = sweepClasses_;
  std::vector<const std::string*>& names = sweepNames_;
  std::vector<const std::string*>& tags = sweepTags_;
  classes.clear();
  names.clear();
  tags.clear();
  for (GameObject* go : graveyard_) {
    names.push_back(&go->name_);
    tags.push_back(&go->tag_);
    for (auto& c : go->components_) classes.push_back(c->classId_);
  }
  for (auto& c : removedComponents_) classes.push_back(c->classId_);
  auto sweep = [](ObjectIndex& index, std::vector<const std::string*>& keys) {
    auto less = [](const std::string* a, const std::string* b) { return *a < *b; };
    auto same = [](const std::string* a, const std::string* b) { return *a == *b; };
    std::sort(keys.begin(), keys.end(), less);
    keys.erase(std::unique(keys.begin(), keys.end(), same), keys.end());
    for (const std::string* keyOf : keys) {
      const std::string& key = *keyOf;
      auto it = index.find(key);
      if (it == index.end()) continue;
      std::vector<GameObject*>& list = it->second;
      list.erase(std::remove_if(list.begin(), list.end(), [](GameObject* g) { return g->freed_; }), list.end());
      if (list.empty()) index.erase(it);
    }
  };
  sweep(byName_, names);
  sweep(byTag_, tags);
  std::sort(classes.begin(), classes.end());
  classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
  for (uint32_t id : classes) {
    if (id >= byClass_.size()) continue;
    std::vector<Component*>& list = byClass_[id];
    list.erase(std::remove_if(list.begin(), list.end(), [](Component* c) { return c->id() == 0; }), list.end());
  }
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
        NoteReady(b);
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
    NoteReady(b);
    if (!b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      startQueue_.emplace_back(b);
    }
    b->OnEnable();
  } else if (!want && b->enableCalled_) {
    b->enableCalled_ = false;
    NoteReady(b);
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
  go->transform_->NoteWatchedChange();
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
  if (newParent) {
    newParent->children_.push_back(t);
    newParent->NoteWatchedChange();
  }
  if (worldPositionStays) {
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
    t->localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                             ps.z != 0 ? ws.z / ps.z : ws.z);
    t->SetRotation(wr);
    t->SetPosition(wp);
  }
  t->NoteWatchedChange();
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
          NoteReady(b);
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
    p->NoteWatchedChange();
  }
  root->transform_->parent_ = nullptr;
  root->transform_->ForgetWorldCache();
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
      NoteReady(b);
      b->OnDisable();
    }
  }
  if (c->awakened_) c->OnDestroy();
  if (go->freed_) return;  // the handlers destroyed the whole object; the part went with it
  if (c->isBehaviour_) {
    auto* b = static_cast<Behaviour*>(c);
    StopRoutines(b);
    UnlistFromStages(b);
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
    UnlistFromStages(b);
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
  DropFreedFromIndexes();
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
  for (StageList& stage : stages_) {
    stage.items.clear();
    stage.ready.clear();
  }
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
      NoteReady(b);
      b->Start();
    }
  }
}

// ---- which hooks a class overrides -----------------------------------------
//
// A behaviour whose class leaves FixedUpdate, Update or LateUpdate empty is kept
// off that stage's list. Whether a class overrides a hook is read from its virtual
// table: the hook's slot holds the empty base function unless the class (or one
// between it and Behaviour) replaced it. Mistaking an override for the empty base
// is impossible (an override's slot holds it or a thunk to it), so a layout this
// cannot read only costs speed: every behaviour is then listed everywhere.

namespace {

class NoHooks : public Behaviour {
 public:
  NoHooks() : Behaviour(detail::Unlisted{}) {}
};
class UpdateHook : public Behaviour {
 public:
  UpdateHook() : Behaviour(detail::Unlisted{}) {}

 private:
  void Update() override {}
};
class AllHooks : public Behaviour {
 public:
  AllHooks() : Behaviour(detail::Unlisted{}) {}

 private:
  void FixedUpdate() override {}
  void Update() override {}
  void LateUpdate() override {}
};
struct LeadingBase {
  virtual ~LeadingBase() = default;
  double pad[2] = {0, 0};
};
// The behaviour sits after another polymorphic base: its table is a secondary one.
class LateHookBehind : public LeadingBase, public Behaviour {
 public:
  LateHookBehind() : Behaviour(detail::Unlisted{}) {}

 private:
  void LateUpdate() override {}
};

constexpr size_t kNoSlot = static_cast<size_t>(-1);

// Slot of a virtual member function in its class's table, read from a pointer to
// member in the two common object layouts (ARM stores the virtual flag in the
// adjustment, the others in the pointer).
template <class Pmf>
size_t VirtualSlot(Pmf pmf) {
#if defined(__GNUC__) || defined(__clang__)
  struct Raw {
    uintptr_t ptr;
    ptrdiff_t adj;
  };
  if constexpr (sizeof(Pmf) != sizeof(Raw)) {
    return kNoSlot;
  } else {
    Raw raw;
    std::memcpy(&raw, &pmf, sizeof raw);
#if defined(__arm__) || defined(__aarch64__)
    if (!(raw.adj & 1)) return kNoSlot;
    return raw.ptr / sizeof(void*);
#else
    if (!(raw.ptr & 1)) return kNoSlot;
    return (raw.ptr - 1) / sizeof(void*);
#endif
  }
#else
  (void)pmf;
  return kNoSlot;
#endif
}

const void* SlotEntry(const Component* c, size_t slot) {
  const void* const* table;
  std::memcpy(&table, static_cast<const void*>(c), sizeof table);
  return table[slot];
}

}  // namespace

uint8_t World::StageOverrides(const Behaviour* b) {
  constexpr uint8_t kAll = 0b111;
  struct Reader {
    size_t slots[3] = {kNoSlot, kNoSlot, kNoSlot};
    const void* bare[3] = {};
    bool usable = false;
    uint8_t Read(const Component* c) const {
      if (!usable) return kAll;
      uint8_t mask = 0;
      for (int s = 0; s < 3; ++s)
        if (SlotEntry(c, slots[s]) != bare[s]) mask |= static_cast<uint8_t>(1u << s);
      return mask;
    }
  };
  static const Reader reader = [] {
    Reader r;
    r.slots[kStageFixedUpdate] = VirtualSlot(&Component::FixedUpdate);
    r.slots[kStageUpdate] = VirtualSlot(&Component::Update);
    r.slots[kStageLateUpdate] = VirtualSlot(&Component::LateUpdate);
    for (size_t slot : r.slots)
      if (slot == kNoSlot) return r;
    const NoHooks none;
    for (int s = 0; s < 3; ++s) r.bare[s] = SlotEntry(&none, r.slots[s]);
    r.usable = true;
    // Trust the reading only if it tells these apart as their declarations do.
    const UpdateHook update;
    const AllHooks all;
    const LateHookBehind behind;
    r.usable = r.Read(&none) == 0 && r.Read(&update) == (1u << kStageUpdate) && r.Read(&all) == kAll &&
               r.Read(static_cast<const Behaviour*>(&behind)) == (1u << kStageLateUpdate);
    return r;
  }();
  static std::vector<uint8_t> byClass;  // by class id: mask + 1, 0 while unknown
  const uint32_t id = b->classId();
  if (id < byClass.size() && byClass[id]) return static_cast<uint8_t>(byClass[id] - 1);
  const uint8_t mask = reader.Read(b);
  if (byClass.size() <= id) byClass.resize(id + 1, 0);
  byClass[id] = static_cast<uint8_t>(mask + 1);
  return mask;
}

void World::ListInStages(Behaviour* b) {
  const uint8_t mask = StageOverrides(b);
  for (int s = 0; s < 3; ++s) {
    if (!(mask & (1u << s))) continue;
    b->stageIndex_[s] = stages_[s].items.size();
    stages_[s].items.push_back(b);
    stages_[s].ready.push_back(b->started_ && b->enableCalled_);
  }
}

void World::NoteReady(Behaviour* b) {
  const uint8_t ready = b->started_ && b->enableCalled_;
  for (int s = 0; s < 3; ++s) {
    const size_t at = b->stageIndex_[s];
    if (at < stages_[s].items.size() && stages_[s].items[at] == b) stages_[s].ready[at] = ready;
  }
}

void World::UnlistFromStages(Behaviour* b) {
  for (int s = 0; s < 3; ++s) {
    std::vector<Behaviour*>& items = stages_[s].items;
    const size_t at = b->stageIndex_[s];
    if (at < items.size() && items[at] == b) {
      items[at] = nullptr;
      stages_[s].ready[at] = 0;
      stages_[s].dirty = true;
    }
  }
}

void World::FixedUpdateAll() {
  // Hooks may add behaviours (the lists grow) or switch later ones off.
  StageList& stage = stages_[kStageFixedUpdate];
  for (size_t i = 0; i < stage.items.size(); ++i)
    if (stage.ready[i]) stage.items[i]->FixedUpdate();
}

void World::UpdateAll() {
  // Hooks may add behaviours (the lists grow) or switch later ones off.
  StageList& stage = stages_[kStageUpdate];
  for (size_t i = 0; i < stage.items.size(); ++i)
    if (stage.ready[i]) stage.items[i]->Update();
}

void World::LateUpdateAll() {
  // Hooks may add behaviours (the lists grow) or switch later ones off.
  StageList& stage = stages_[kStageLateUpdate];
  for (size_t i = 0; i < stage.items.size(); ++i)
    if (stage.ready[i]) stage.items[i]->LateUpdate();
}

void World::Compact() {
  for (int s = 0; s < 3; ++s) {
    StageList& stage = stages_[s];
    if (!stage.dirty) continue;
    size_t w = 0;
    for (size_t i = 0; i < stage.items.size(); ++i) {
      Behaviour* b = stage.items[i];
      if (!b) continue;
      b->stageIndex_[s] = w;
      stage.ready[w] = stage.ready[i];
      stage.items[w++] = b;
    }
    stage.items.resize(w);
    stage.ready.resize(w);
    stage.dirty = false;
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

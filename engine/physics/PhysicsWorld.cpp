#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderGrid.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereBoxAlgorithm.h"

static_assert(sizeof(fl::Vector3) == 3 * sizeof(float), "mesh vertices are handed to Bullet as packed floats");

namespace fl {

namespace detail {

struct BodyProxy;
struct ColliderProxy;

// What the world keeps on a transform it watches: the body on its object and
// the colliders on it. The transform's moveWatch() points here while any of
// them is registered.
struct TransformWatch {
  Transform* transform = nullptr;
  BodyProxy* body = nullptr;
  std::vector<ColliderProxy*> colliders;
  int movedSlot = -1;  // in Impl::movedWatches while a move waits to be taken, else -1
};

// What a Bullet collision object stands for; it is the object's user pointer.
// Shapes carry their ColliderProxy as user pointer instead, so that children of a
// body's compound shape can be told apart.
struct PhysObj {
  ColliderProxy* collider = nullptr;  // static colliders and body triggers; null for a body's compound
  BodyProxy* body = nullptr;          // the body it moves with; null when static
  uint32_t layerBits = 0;             // layers of the colliders it holds
  uint32_t meetsLayers = 0;           // layers those colliders may interact with
};

// How a collider sits in the Bullet world.
enum class Role : uint8_t {
  None,         // not in the world (not built yet, or no usable shape)
  Static,       // its own static collision object
  BodyTrigger,  // its own object, moved with its body, no contact response
  BodySolid,    // a child of its body's compound shape
};

// A triangle tree shared by every mesh collider that uses the same mesh.
struct MeshEntry {
  std::shared_ptr<const CollisionMesh> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  int users = 0;
};

struct ColliderProxy {
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  GameObject* gameObject = nullptr;
  PhysicsWorld::Impl* world = nullptr;
  // Renewed whenever the collider starts afresh (registered, body or trigger
  // switch changed); pairs are keyed and sorted by it.
  uint64_t serial = 0;
  size_t index = 0;  // in Impl::colliders

  Role role = Role::None;
  BodyProxy* owner = nullptr;
  bool trigger = false;
  int layer = 0;

  bool fresh = true;       // not synced since it was registered
  bool ownerDirty = true;  // the owning body or the trigger switch may have changed
  bool shapeDirty = true;  // the description changed since the shape was built
  Vector3 scale;           // lossy scale the shape was built with

  ColliderShape desc;
  PlacedShape placed;  // world shape at the last sync; queries use it
  std::unique_ptr<btCollisionShape> shape;
  MeshEntry* mesh = nullptr;
  std::unique_ptr<btCollisionObject> object;  // Static and BodyTrigger roles
  PhysObj obj;
  btTransform local = btTransform::getIdentity();  // BodySolid: pose in the body's frame

  TransformWatch* watch = nullptr;  // of its transform
  int dirtySlot = -1;               // in Impl::dirtyColliders while it waits for a sync, else -1
  int gridHandle = -1;              // in Impl::grid while it has a role, else -1
  int gridMoved = -1;               // in Impl::gridMoved while its filing is out of date, else -1
  uint32_t queryMark = 0;           // the query that last saw it
  int queryIndex = 0;               // its slot in that query's results
  uint32_t insideMark = 0;
  bool inside = false;
};

struct BodyProxy {
  Rigidbody* body = nullptr;
  Transform* transform = nullptr;
  GameObject* gameObject = nullptr;
  size_t index = 0;  // in Impl::bodies
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  PhysObj obj;
  std::vector<ColliderProxy*> solids;  // in compound child order once rebuilt
  std::vector<ColliderProxy*> triggers;
  TransformWatch* watch = nullptr;  // of its transform
  int dirtySlot = -1;               // in Impl::dirtyBodies while its pose waits for a sync, else -1
  bool moveQueued = false;          // in Impl::bodyMoves
  bool inWorld = false;
  bool rebuildQueued = false;
  bool childMoved = false;
  Vector3 lastPosition;
  Quaternion lastRotation;
  Vector3 preStepVelocity;
};

}  // namespace detail

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::MeshEntry;
using detail::PhysObj;
using detail::Role;
using detail::TransformWatch;

namespace {

constexpr float kMaxRayLength = 1.0e5f;
constexpr float kMinSize = 1.0e-4f;
constexpr float kBoxMargin = 0.04f;
constexpr int kFilterGroup = 1;
constexpr int kFilterMask = -1;
// Metres per side of a query grid cell: a blast or a unit's reach fits in one
// or two cells per axis, and a cell holds a few dozen colliders at battle density.
constexpr float kQueryCellSize = 8.0f;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()).normalized(); }

bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
bool Same(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

btTransform PlacedTransform(const PlacedShape& s) { return btTransform(ToBt(s.rotation), ToBt(s.position)); }

uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

// Queries go by the layers objects have right now, which may have changed since
// the last step filed them.
uint32_t LiveLayerBit(const ColliderProxy* p) { return LayerBit(p->gameObject->layer()); }
uint32_t LiveLayerBits(const PhysObj* po) {
  if (po->collider) return LiveLayerBit(po->collider);
  uint32_t bits = 0;
  if (po->body)
    for (const ColliderProxy* p : po->body->solids) bits |= LiveLayerBit(p);
  return bits;
}

}  // namespace

struct PhysicsWorld::Impl {
  // Bullet asks this before it keeps a broadphase pair.
  struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<const PhysObj*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      auto* b = static_cast<const PhysObj*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      if (!a || !b) return false;
      if (!a->body && !b->body) return false;
      if (a->body == b->body) return false;
      return (a->meetsLayers & b->layerBits) != 0;
    }
  };

  struct Pair {
    uint64_t lo = 0, hi = 0;     // serials, lo < hi
    ColliderProxy* a = nullptr;  // lo side
    ColliderProxy* b = nullptr;  // hi side
    Ref<Collider> refA, refB;
    bool trigger = false;
    float depth = 0;  // contact distance, zero or below
    Vector3 point;
    Vector3 normal;  // from b towards a
  };
  enum class EventKind : uint8_t { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    const Pair* pair;  // into pairs (Enter, Stay) or previous (Exit)
  };

  explicit Impl(PhysicsWorld* owner);
  ~Impl();

  // Registration.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);

  // Keeping Bullet in line with the scene.
  void Sync(bool forStep);
  void ApplyMoves();
  void SyncBody(BodyProxy* b);
  void SyncCollider(ColliderProxy* p);
  void SyncColliderPose(ColliderProxy* p);
  BodyProxy* FindOwner(GameObject* go) const;
  void BuildShape(ColliderProxy* p);
  void ReleaseShape(ColliderProxy* p);
  MeshEntry* AcquireMesh(const std::shared_ptr<const CollisionMesh>& mesh);
  void ReleaseMesh(MeshEntry* e);
  void Attach(ColliderProxy* p);
  void Detach(ColliderProxy* p);
  void UpdateObjectBits(ColliderProxy* p);
  void QueueRebuild(BodyProxy* b);
  void RebuildCompound(BodyProxy* b);
  void ApplySettings(BodyProxy* b);
  void UpdateMembership(BodyProxy* b);
  void RefilterAll();
  btTransform BodyTransform(const BodyProxy* b) const;

  // Stepping and reporting.
  void Step(float dt);
  void WriteBack();
  ColliderProxy* Resolve(const btCollisionObject* o, int childIndex) const;
  ColliderProxy* FromWrapper(const btCollisionObjectWrapper* w) const;
  void CollectPairs();
  void BuildEvents();
  void Dispatch();
  void Deliver(const Pair& pair, bool toA, EventKind kind);
  Vector3 ReportVelocity(const ColliderProxy* p, bool beforeStep) const;

  bool MayPair(const ColliderProxy* a, const ColliderProxy* b) const {
    if (!a->owner && !b->owner) return false;
    if (a->owner == b->owner) return false;
    return (matrix[static_cast<size_t>(a->layer & 31)] & LayerBit(b->layer)) != 0;
  }
  uint32_t MeetsLayers(int layer) const { return ValidLayer(layer) ? matrix[static_cast<size_t>(layer)] : 0u; }

  // Queries.
  void GridMark(ColliderProxy* p);
  void GridForget(ColliderProxy* p);
  void GridRefresh();
  void GridFile(ColliderProxy* p);
  void GridUnfile(ColliderProxy* p);
  bool StartsInside(ColliderProxy* p, Vector3 origin, uint32_t mark);
  void CollectSphere(Vector3 center, float radius, uint32_t layerMask);

  PhysicsWorld* self;
  btDefaultCollisionConfiguration config;
  detail::SphereBoxAlgorithm::CreateFunc sphereBox;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  OverlapFilter filter;

  Vector3 gravity{0.0f, -9.81f, 0.0f};
  std::array<uint32_t, 32> matrix;  // bit j of matrix[i]: layers i and j interact
  bool matrixDirty = false;
  float settingsDt = 0;  // the fixed step the bodies' damping was worked out for

  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::unordered_map<const GameObject*, BodyProxy*> bodyByObject;
  std::vector<BodyProxy*> rebuilds;  // bodies whose compound must be rebuilt at the next sync

  // Only what moved or changed is synced. Transforms carrying a registered body
  // or collider are watched; their first move after a sync lands in
  // movedWatches, which the sync spreads over the dirty lists below.
  std::unordered_map<const Transform*, std::unique_ptr<TransformWatch>> transformWatches;
  std::vector<TransformWatch*> movedWatches;
  std::vector<ColliderProxy*> dirtyColliders;  // moved, or with owner or shape work waiting
  std::vector<BodyProxy*> dirtyBodies;         // moved
  std::vector<BodyProxy*> bodyMoves;           // with a MovePosition or MoveRotation waiting
  std::vector<ColliderProxy*> syncingColliders;
  std::vector<BodyProxy*> syncingBodies;
  static void TransformMoved(void* impl, Transform* t);
  TransformWatch* Watch(Transform* t);
  void Unwatch(TransformWatch* w);
  void TakeMoves();
  void MarkPending(ColliderProxy* p);
  void MarkClean(ColliderProxy* p);
  void MarkBodyDirty(BodyProxy* b);
  void MarkBodyClean(BodyProxy* b);
  void QueueBodyMove(BodyProxy* b);
  bool NothingToSync() const {
    return movedWatches.empty() && dirtyColliders.empty() && dirtyBodies.empty() && rebuilds.empty();
  }

  std::vector<BodyProxy*> movedChildren;
  std::unordered_map<const CollisionMesh*, std::unique_ptr<MeshEntry>> meshes;
  uint64_t nextSerial = 1;
  // Grows whenever a registered collider leaves or starts afresh: while it
  // holds still, every collider a message was checked against is still current.
  uint64_t colliderChanges = 0;

  std::vector<Pair> pairs;     // touching after the last step, sorted by (lo, hi)
  std::vector<Pair> previous;  // the step before
  std::vector<Event> events;
  std::vector<Ref<Component>> recipients;

  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
  // Sphere queries look colliders up in this grid instead of walking the
  // broadphase tree. Each filed collider has an entry under its grid handle that
  // holds what the exact test needs in one cache line, so a candidate costs one
  // read and only hits go on to the collider; the rest sits in QueryOwner.
  struct alignas(64) QueryShape {
    Quaternion rotation;
    Vector3 position;
    Vector3 halfExtents;
    float radius = 0;
    float halfSegment = 0;
    const GameObject* gameObject = nullptr;  // its layer is read live
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    uint8_t direction = 1;

    static QueryShape From(const PlacedShape& s, const GameObject* owner) {
      QueryShape q;
      q.rotation = s.rotation;
      q.position = s.position;
      q.halfExtents = s.halfExtents;
      q.radius = s.radius;
      q.halfSegment = s.halfSegment;
      q.gameObject = owner;
      q.kind = s.kind;
      q.direction = static_cast<uint8_t>(s.direction);
      return q;
    }
    PlacedShape Placed() const {
      PlacedShape s;
      s.kind = kind;
      s.position = position;
      s.rotation = rotation;
      s.halfExtents = halfExtents;
      s.radius = radius;
      s.halfSegment = halfSegment;
      s.direction = direction;
      return s;
    }
  };
  static_assert(sizeof(QueryShape) == 64);
  struct QueryOwner {
    Collider* collider = nullptr;
    uint64_t serial = 0;
  };
  struct SphereHit {
    uint64_t serial;
    Collider* collider;
  };
  ColliderGrid grid{kQueryCellSize};
  std::vector<QueryShape> gridShapes;       // by grid handle
  std::vector<QueryOwner> gridOwners;       // by grid handle
  std::vector<ColliderProxy*> gridProxies;  // by grid handle
  std::vector<int> candidates;              // of the running sphere query: handles whose box meets the sphere's
  std::vector<int> shapeHits;               // of the running sphere query: candidates whose shape touches the sphere
  // Colliders placed anew since the grid last caught up; the next sphere query
  // files just these.
  std::vector<ColliderProxy*> gridMoved;
  std::vector<SphereHit> sphereHits;  // of the last sphere query, in registration order
  std::vector<ColliderProxy*> queryHits;
  std::vector<float> rayFractions;
  std::vector<Vector3> rayNormals;
  uint32_t queryMark = 0;

  Stats stats;
};

// Children of compound shapes are filtered here, one pair of child shapes at a
// time: layers and body membership are per collider, not per body.
static bool ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* a = static_cast<const ColliderProxy*>(s0->getUserPointer());
  auto* b = static_cast<const ColliderProxy*>(s1->getUserPointer());
  if (!a || !b || a->world != b->world) return true;
  return a->world->MayPair(a, b);
}

PhysicsWorld::Impl::Impl(PhysicsWorld* owner) : self(owner) {
  world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  broadphase.m_deferedcollide = true;
  world->setGravity(ToBt(gravity));
  // Static colliders are left alone unless they move; moving ones are updated by Sync.
  world->setForceUpdateAllAabbs(false);
  matrix.fill(0xFFFFFFFFu);
  // A unit's trigger sphere spends most of a battle inside some box; the nearest
  // face answers that without the general penetration search.
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &sphereBox);
  queryObject.setCollisionShape(&querySphere);
  gCompoundChildShapePairCallback = &ChildShapesMayTouch;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
  Transform::SetMoveListener(&TransformMoved, this);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& p : colliders) {
    p->collider->world_ = nullptr;
    p->collider->proxy_ = nullptr;
  }
  for (auto& b : bodies) {
    b->body->world_ = nullptr;
    b->body->proxy_ = nullptr;
  }
  // Every watched transform still has a live component on it.
  for (auto& [t, w] : transformWatches) w->transform->SetMoveWatch(nullptr);
  Transform::SetMoveListener(nullptr, nullptr);
  // The world lets go of every object it still holds while they are alive.
  world.reset();
  if (gCompoundChildShapePairCallback == &ChildShapesMayTouch) gCompoundChildShapePairCallback = nullptr;
  if (gCompoundCompoundChildShapePairCallback == &ChildShapesMayTouch)
    gCompoundCompoundChildShapePairCallback = nullptr;
}

// ---------------------------------------------------------------------------
// Registration

void PhysicsWorld::Impl::AddCollider(Collider* c) {
  auto p = std::make_unique<ColliderProxy>();
  p->collider = c;
  p->transform = c->transform();
  p->gameObject = c->gameObject();
  p->world = this;
  p->serial = nextSerial++;
  p->index = colliders.size();
  p->layer = p->gameObject->layer();
  p->obj.collider = p.get();
  c->world_ = self;
  c->proxy_ = p.get();
  p->watch = Watch(p->transform);
  p->watch->colliders.push_back(p.get());
  MarkPending(p.get());
  colliders.push_back(std::move(p));
}

void PhysicsWorld::Impl::RemoveCollider(Collider* c) {
  ColliderProxy* p = c->proxy_;
  ++colliderChanges;
  Detach(p);
  GridForget(p);
  ReleaseShape(p);
  MarkClean(p);
  auto& onTransform = p->watch->colliders;
  onTransform.erase(std::find(onTransform.begin(), onTransform.end(), p));
  Unwatch(p->watch);
  c->world_ = nullptr;
  c->proxy_ = nullptr;
  const size_t i = p->index;
  if (i + 1 != colliders.size()) {
    colliders[i] = std::move(colliders.back());
    colliders[i]->index = i;
  }
  colliders.pop_back();
}

void PhysicsWorld::Impl::AddBody(Rigidbody* b) {
  GameObject* go = b->gameObject();
  if (bodyByObject.count(go)) {
    Log::Error("'" + go->name() + "' has more than one Rigidbody; only the first one takes part in physics");
    return;
  }
  auto bp = std::make_unique<BodyProxy>();
  bp->body = b;
  bp->transform = b->transform();
  bp->gameObject = go;
  bp->index = bodies.size();
  bp->compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(b->mass(), nullptr, bp->compound.get());
  bp->rb = std::make_unique<btRigidBody>(info);
  bp->obj.body = bp.get();
  bp->rb->setUserPointer(&bp->obj);
  bp->lastPosition = bp->transform->position();
  bp->lastRotation = bp->transform->rotation();
  const btTransform pose = BodyTransform(bp.get());
  bp->rb->setWorldTransform(pose);
  bp->rb->setInterpolationWorldTransform(pose);
  ApplySettings(bp.get());
  if (!b->isKinematic()) {
    bp->rb->setLinearVelocity(ToBt(b->velocity_));
    bp->rb->setAngularVelocity(ToBt(b->angularVelocity_));
  }
  b->world_ = self;
  b->proxy_ = bp.get();
  bodyByObject[go] = bp.get();
  BodyProxy* raw = bp.get();
  raw->watch = Watch(raw->transform);
  raw->watch->body = raw;
  bodies.push_back(std::move(bp));
  if (b->hasMovePosition_ || b->hasMoveRotation_) QueueBodyMove(raw);
  QueueRebuild(raw);
  // Colliders below it may belong to it now.
  for (Collider* c : go->GetComponentsInChildren<Collider>(true))
    if (c->proxy_) {
      c->proxy_->ownerDirty = true;
      MarkPending(c->proxy_);
    }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody* b) {
  BodyProxy* bp = b->proxy_;
  b->velocity_ = b->isKinematic() ? Vector3::zero() : FromBt(bp->rb->getLinearVelocity());
  b->angularVelocity_ = b->isKinematic() ? Vector3::zero() : FromBt(bp->rb->getAngularVelocity());
  if (bp->inWorld) world->removeRigidBody(bp->rb.get());
  bp->inWorld = false;
  // Its colliders start afresh as static ones or as part of a body further up
  // (including those it owns without having them in the world yet).
  for (auto& up : colliders) {
    ColliderProxy* p = up.get();
    if (p->owner != bp) continue;
    if (p->role == Role::BodyTrigger) world->removeCollisionObject(p->object.get());
    GridUnfile(p);
    p->role = Role::None;
    p->owner = nullptr;
    p->ownerDirty = true;
    MarkPending(p);
    p->serial = nextSerial++;
    ++colliderChanges;
  }
  bp->triggers.clear();
  bp->solids.clear();
  rebuilds.erase(std::remove(rebuilds.begin(), rebuilds.end(), bp), rebuilds.end());
  movedChildren.erase(std::remove(movedChildren.begin(), movedChildren.end(), bp), movedChildren.end());
  if (bp->moveQueued) bodyMoves.erase(std::find(bodyMoves.begin(), bodyMoves.end(), bp));
  MarkBodyClean(bp);
  bp->watch->body = nullptr;
  Unwatch(bp->watch);
  bodyByObject.erase(bp->gameObject);
  b->world_ = nullptr;
  b->proxy_ = nullptr;
  const size_t i = bp->index;
  if (i + 1 != bodies.size()) {
    bodies[i] = std::move(bodies.back());
    bodies[i]->index = i;
  }
  bodies.pop_back();
}

// ---------------------------------------------------------------------------
// Shapes

MeshEntry* PhysicsWorld::Impl::AcquireMesh(const std::shared_ptr<const CollisionMesh>& mesh) {
  auto& slot = meshes[mesh.get()];
  if (!slot) {
    slot = std::make_unique<MeshEntry>();
    slot->mesh = mesh;
    btIndexedMesh part;
    part.m_numTriangles = mesh->triangleCount();
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = sizeof(Vector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    slot->arrays = std::make_unique<btTriangleIndexVertexArray>();
    slot->arrays->addIndexedMesh(part, PHY_INTEGER);
    slot->shape = std::make_unique<btBvhTriangleMeshShape>(slot->arrays.get(), true);
  }
  ++slot->users;
  return slot.get();
}

void PhysicsWorld::Impl::ReleaseMesh(MeshEntry* e) {
  if (!e || --e->users > 0) return;
  meshes.erase(e->mesh.get());
}

void PhysicsWorld::Impl::ReleaseShape(ColliderProxy* p) {
  p->shape.reset();
  ReleaseMesh(p->mesh);
  p->mesh = nullptr;
}

void PhysicsWorld::Impl::BuildShape(ColliderProxy* p) {
  ReleaseShape(p);
  const PlacedShape& s = p->placed;
  std::unique_ptr<btCollisionShape> shape;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      btVector3 he(std::max(s.halfExtents.x, kMinSize), std::max(s.halfExtents.y, kMinSize),
                   std::max(s.halfExtents.z, kMinSize));
      auto box = std::make_unique<btBoxShape>(he);
      // Small boxes need a thinner margin, or their corners round off too much.
      box->setMargin(std::min(kBoxMargin, 0.2f * he[he.minAxis()]));
      shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(s.radius, kMinSize));
      break;
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(s.radius, kMinSize);
      const float h = 2.0f * s.halfSegment;
      if (s.direction == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (s.direction == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case ColliderShape::Kind::Mesh: {
      // No mesh yet is normal (it is often set right after AddComponent); a bad one is worth a line.
      if (!p->desc.mesh) break;
      std::string why;
      if (!p->desc.mesh->Validate(&why)) {
        Log::Warning("MeshCollider on '" + p->gameObject->name() + "' is left out: " + why);
        break;
      }
      p->mesh = AcquireMesh(p->desc.mesh);
      btVector3 scale(s.scale.x, s.scale.y, s.scale.z);
      for (int i = 0; i < 3; ++i)
        if (std::fabs(scale[i]) < kMinSize) scale[i] = scale[i] < 0 ? -kMinSize : kMinSize;
      shape = std::make_unique<btScaledBvhTriangleMeshShape>(p->mesh->shape.get(), scale);
      break;
    }
  }
  if (shape) shape->setUserPointer(p);
  p->shape = std::move(shape);
}

// ---------------------------------------------------------------------------
// Placing colliders in the world

BodyProxy* PhysicsWorld::Impl::FindOwner(GameObject* go) const {
  for (Transform* t = go->transform(); t; t = t->parent()) {
    auto it = bodyByObject.find(t->gameObject());
    if (it != bodyByObject.end()) return it->second;
  }
  return nullptr;
}

btTransform PhysicsWorld::Impl::BodyTransform(const BodyProxy* b) const {
  return btTransform(ToBt(b->lastRotation), ToBt(b->lastPosition));
}

void PhysicsWorld::Impl::UpdateObjectBits(ColliderProxy* p) {
  p->obj.collider = p;
  p->obj.body = p->owner;
  p->obj.layerBits = LayerBit(p->layer);
  p->obj.meetsLayers = MeetsLayers(p->layer);
}

void PhysicsWorld::Impl::Attach(ColliderProxy* p) {
  if (!p->shape || p->role != Role::None) return;
  if (!p->owner) {
    p->role = Role::Static;
  } else if (p->trigger) {
    p->role = Role::BodyTrigger;
  } else {
    p->role = Role::BodySolid;
    p->local = BodyTransform(p->owner).inverse() * PlacedTransform(p->placed);
    p->owner->solids.push_back(p);
    QueueRebuild(p->owner);
    GridMark(p);
    return;
  }
  if (!p->object) p->object = std::make_unique<btCollisionObject>();
  btCollisionObject* o = p->object.get();
  o->setCollisionShape(p->shape.get());
  o->setWorldTransform(PlacedTransform(p->placed));
  o->setInterpolationWorldTransform(o->getWorldTransform());
  int flags = p->trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (p->role == Role::Static) {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    // Asleep, so the world does not refresh its box every step.
    o->forceActivationState(ISLAND_SLEEPING);
  } else {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o->setCollisionFlags(flags);
    o->forceActivationState(DISABLE_DEACTIVATION);
    p->owner->triggers.push_back(p);
  }
  UpdateObjectBits(p);
  o->setUserPointer(&p->obj);
  world->addCollisionObject(o, kFilterGroup, kFilterMask);
  GridMark(p);
}

void PhysicsWorld::Impl::Detach(ColliderProxy* p) {
  GridUnfile(p);
  switch (p->role) {
    case Role::None:
      return;
    case Role::Static:
      world->removeCollisionObject(p->object.get());
      break;
    case Role::BodyTrigger: {
      world->removeCollisionObject(p->object.get());
      auto& list = p->owner->triggers;
      list.erase(std::remove(list.begin(), list.end(), p), list.end());
      break;
    }
    case Role::BodySolid: {
      BodyProxy* b = p->owner;
      // The shape may be freed right after this, so the compound lets go of it now;
      // the rebuild at the next sync puts the children back in order.
      b->compound->removeChildShape(p->shape.get());
      b->solids.erase(std::remove(b->solids.begin(), b->solids.end(), p), b->solids.end());
      QueueRebuild(b);
      break;
    }
  }
  p->role = Role::None;
}

void PhysicsWorld::Impl::QueueRebuild(BodyProxy* b) {
  if (b->rebuildQueued) return;
  b->rebuildQueued = true;
  rebuilds.push_back(b);
}

void PhysicsWorld::Impl::RebuildCompound(BodyProxy* b) {
  b->rebuildQueued = false;
  if (b->inWorld) world->removeRigidBody(b->rb.get());
  b->inWorld = false;
  btCompoundShape* c = b->compound.get();
  while (c->getNumChildShapes() > 0) c->removeChildShapeByIndex(c->getNumChildShapes() - 1);
  b->obj.layerBits = 0;
  b->obj.meetsLayers = 0;
  bool hasMesh = false;
  for (ColliderProxy* p : b->solids) {
    c->addChildShape(p->local, p->shape.get());
    b->obj.layerBits |= LayerBit(p->layer);
    b->obj.meetsLayers |= MeetsLayers(p->layer);
    hasMesh |= p->placed.kind == ColliderShape::Kind::Mesh;
  }
  if (hasMesh && b->solids.size() > 1)
    Log::Warning("Rigidbody on '" + b->gameObject->name() +
                 "' mixes a MeshCollider with other colliders; its contacts may name the wrong one");
  if (hasMesh && !b->body->isKinematic())
    Log::Warning("Rigidbody on '" + b->gameObject->name() +
                 "' is dynamic with a MeshCollider; triangle meshes only collide well on static or kinematic bodies");
  c->recalculateLocalAabb();
  ApplySettings(b);
  UpdateMembership(b);
}

// A body is in the Bullet world when something can happen to it there: it falls
// (dynamic) or it has solid colliders to push with. Kinematic bodies that only
// carry triggers stay out; their triggers are objects of their own.
void PhysicsWorld::Impl::UpdateMembership(BodyProxy* b) {
  const bool want = !b->body->isKinematic() || !b->solids.empty();
  if (want == b->inWorld) return;
  if (want)
    world->addRigidBody(b->rb.get(), kFilterGroup, kFilterMask);
  else
    world->removeRigidBody(b->rb.get());
  b->inWorld = want;
}

void PhysicsWorld::Impl::ApplySettings(BodyProxy* bp) {
  const Rigidbody* b = bp->body;
  btRigidBody* rb = bp->rb.get();
  int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b->isKinematic()) {
    rb->setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    rb->setLinearFactor(btVector3(1, 1, 1));
    rb->setAngularFactor(btVector3(1, 1, 1));
  } else {
    btVector3 inertia(0, 0, 0);
    if (bp->compound->getNumChildShapes() > 0) bp->compound->calculateLocalInertia(b->mass(), inertia);
    rb->setCollisionFlags(flags);
    rb->setMassProps(b->mass(), inertia);
    const RigidbodyConstraints c = b->constraints();
    rb->setLinearFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                  HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                  HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    rb->setAngularFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                   HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                   HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
  }
  // Drag divides the velocity by (1 + drag * dt) each step; Bullet's damping
  // multiplies it by (1 - damping)^dt, so convert for the current fixed step.
  const float dt = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
  auto damping = [dt](float drag) { return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt); };
  rb->setDamping(damping(b->drag()), damping(b->angularDrag()));
  if (b->useGravity()) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(ToBt(gravity));
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
  rb->updateInertiaTensor();
  rb->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::RefilterAll() {
  matrixDirty = false;
  for (auto& p : colliders) {
    if (p->role == Role::Static || p->role == Role::BodyTrigger) {
      world->removeCollisionObject(p->object.get());
      UpdateObjectBits(p.get());
      world->addCollisionObject(p->object.get(), kFilterGroup, kFilterMask);
    }
  }
  for (auto& b : bodies) QueueRebuild(b.get());
}

// ---------------------------------------------------------------------------
// Sync

void PhysicsWorld::Impl::ApplyMoves() {
  if (bodyMoves.empty()) return;
  // In registration order, as a walk over every body would go.
  std::sort(bodyMoves.begin(), bodyMoves.end(),
            [](const BodyProxy* x, const BodyProxy* y) { return x->index < y->index; });
  for (BodyProxy* bp : bodyMoves) {
    bp->moveQueued = false;
    Rigidbody* b = bp->body;
    if (b->hasMovePosition_ && b->hasMoveRotation_)
      bp->transform->SetPositionAndRotation(b->movePosition_, b->moveRotation_);
    else if (b->hasMovePosition_)
      bp->transform->SetPosition(b->movePosition_);
    else if (b->hasMoveRotation_)
      bp->transform->SetRotation(b->moveRotation_);
    b->hasMovePosition_ = b->hasMoveRotation_ = false;
  }
  bodyMoves.clear();
}

void PhysicsWorld::Impl::SyncBody(BodyProxy* b) {
  const Vector3 pos = b->transform->position();
  const Quaternion rot = b->transform->rotation();
  if (Same(pos, b->lastPosition) && Same(rot, b->lastRotation)) return;
  b->lastPosition = pos;
  b->lastRotation = rot;
  const btTransform pose = BodyTransform(b);
  btRigidBody* rb = b->rb.get();
  rb->setWorldTransform(pose);
  // A dynamic body is teleported; a kinematic one keeps its previous pose as the
  // start of this step's motion, which gives it the velocity it pushes with.
  if (!b->body->isKinematic()) rb->setInterpolationWorldTransform(pose);
  if (b->inWorld) world->updateSingleAabb(rb);
}

void PhysicsWorld::Impl::SyncCollider(ColliderProxy* p) {
  SyncColliderPose(p);
  if (p->role != Role::None) GridMark(p);
}

void PhysicsWorld::Impl::SyncColliderPose(ColliderProxy* p) {
  Transform* t = p->transform;
  const Vector3 scale = t->lossyScale();
  const bool reshape = p->shapeDirty || !Same(scale, p->scale);
  if (p->shapeDirty) p->desc = p->collider->Describe();
  p->placed = PlacedShape::Make(p->desc, t->position(), t->rotation(), scale);

  // Which body it belongs to can change with any move (a new parent) or with
  // bodies coming and going. A body on its own object settles it at once.
  BodyProxy* owner = p->owner;
  if (p->ownerDirty || !owner || owner->gameObject != p->gameObject) owner = FindOwner(p->gameObject);
  const bool trigger = p->collider->isTrigger();
  const bool restart = owner != p->owner || trigger != p->trigger;
  p->ownerDirty = false;
  const bool fresh = p->fresh;
  p->fresh = false;

  if (restart || reshape) {
    Detach(p);
    if (restart) {
      p->owner = owner;
      p->trigger = trigger;
      // Settling in right after registration is not a restart.
      if (!fresh) {
        p->serial = nextSerial++;
        ++colliderChanges;
      }
    }
    if (reshape) {
      p->shapeDirty = false;
      p->scale = scale;
      BuildShape(p);
    }
    Attach(p);
    return;
  }
  if (p->role == Role::None) {
    Attach(p);
    return;
  }
  if (p->role == Role::BodySolid) {
    const btTransform local = BodyTransform(p->owner).inverse() * PlacedTransform(p->placed);
    if (Same(local, p->local)) return;
    p->local = local;
    BodyProxy* b = p->owner;
    if (b->rebuildQueued) return;
    const auto it = std::find(b->solids.begin(), b->solids.end(), p);
    b->compound->updateChildTransform(static_cast<int>(it - b->solids.begin()), local, false);
    if (!b->childMoved) {
      b->childMoved = true;
      movedChildren.push_back(b);
    }
    return;
  }
  btCollisionObject* o = p->object.get();
  const btTransform pose = PlacedTransform(p->placed);
  if (Same(pose, o->getWorldTransform())) return;
  o->setWorldTransform(pose);
  world->updateSingleAabb(o);
}

void PhysicsWorld::Impl::Sync(bool forStep) {
  // A query right after another, with no transform moved and nothing marked
  // since, has nothing to bring over.
  if (!forStep && NothingToSync()) return;
  if (forStep) {
    stats.collidersSynced = 0;
    ApplyMoves();
    if (matrixDirty) RefilterAll();
  }
  if (forStep) {
    // Layers are filed into the broadphase once per step; queries read them live.
    for (auto& up : colliders) {
      ColliderProxy* p = up.get();
      const int layer = p->gameObject->layer();
      if (layer == p->layer) continue;
      p->layer = layer;
      if (p->role == Role::Static || p->role == Role::BodyTrigger) {
        world->removeCollisionObject(p->object.get());
        UpdateObjectBits(p);
        world->addCollisionObject(p->object.get(), kFilterGroup, kFilterMask);
      } else if (p->role == Role::BodySolid) {
        QueueRebuild(p->owner);
      }
    }
  }
  TakeMoves();
  // Bodies first, then colliders, each in registration order: the order a walk
  // over everything would visit them in, so Bullet sees the same sequence.
  syncingBodies.swap(dirtyBodies);
  std::sort(syncingBodies.begin(), syncingBodies.end(),
            [](const BodyProxy* x, const BodyProxy* y) { return x->index < y->index; });
  for (BodyProxy* b : syncingBodies) {
    b->dirtySlot = -1;
    SyncBody(b);
  }
  syncingBodies.clear();
  syncingColliders.swap(dirtyColliders);
  std::sort(syncingColliders.begin(), syncingColliders.end(),
            [](const ColliderProxy* x, const ColliderProxy* y) { return x->index < y->index; });
  for (ColliderProxy* p : syncingColliders) {
    p->dirtySlot = -1;
    if (forStep) ++stats.collidersSynced;
    SyncCollider(p);
  }
  syncingColliders.clear();
  for (BodyProxy* b : rebuilds) RebuildCompound(b);
  rebuilds.clear();
  for (BodyProxy* b : movedChildren) {
    b->childMoved = false;
    b->compound->recalculateLocalAabb();
    if (b->inWorld) world->updateSingleAabb(b->rb.get());
  }
  movedChildren.clear();
}

// ---------------------------------------------------------------------------
// Stepping

void PhysicsWorld::Impl::WriteBack() {
  for (auto& bp : bodies) {
    if (!bp->inWorld || bp->body->isKinematic()) continue;
    const btTransform& pose = bp->rb->getWorldTransform();
    const Vector3 pos = FromBt(pose.getOrigin());
    const Quaternion rot = FromBt(pose.getRotation());
    bp->transform->SetPositionAndRotation(pos, rot);
    bp->lastPosition = pos;
    bp->lastRotation = rot;
    // The solid colliders moved with the body and are still where Bullet has
    // them; its triggers are separate objects and follow at the next sync.
    // Queries test the solids' own shapes, so those move along now.
    TakeMoves();
    MarkBodyClean(bp.get());
    for (ColliderProxy* p : bp->solids) {
      MarkClean(p);
      p->placed = PlacedShape::Make(p->desc, p->transform->position(), p->transform->rotation(), p->scale);
      GridMark(p);
    }
  }
}

ColliderProxy* PhysicsWorld::Impl::Resolve(const btCollisionObject* o, int childIndex) const {
  auto* po = static_cast<const PhysObj*>(o->getUserPointer());
  if (!po) return nullptr;
  if (po->collider) return po->collider;
  if (!po->body) return nullptr;
  const auto& solids = po->body->solids;
  if (solids.size() == 1) return solids[0];
  if (childIndex >= 0 && childIndex < static_cast<int>(solids.size())) return solids[static_cast<size_t>(childIndex)];
  return nullptr;
}

ColliderProxy* PhysicsWorld::Impl::FromWrapper(const btCollisionObjectWrapper* w) const {
  for (const btCollisionObjectWrapper* x = w; x; x = x->m_parent)
    if (auto* p = static_cast<ColliderProxy*>(x->getCollisionShape()->getUserPointer())) return p;
  return Resolve(w->getCollisionObject(), w->m_index);
}

void PhysicsWorld::Impl::CollectPairs() {
  previous.swap(pairs);
  pairs.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    int best = -1;
    float bestDistance = 0;
    for (int k = 0; k < count; ++k) {
      const float d = m->getContactPoint(k).getDistance();
      if (d <= 0 && (best < 0 || d < bestDistance)) {
        best = k;
        bestDistance = d;
      }
    }
    if (best < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(best);
    ColliderProxy* c0 = Resolve(m->getBody0(), pt.m_index0);
    ColliderProxy* c1 = Resolve(m->getBody1(), pt.m_index1);
    if (!c0 || !c1 || c0 == c1 || !MayPair(c0, c1)) continue;
    Pair pair;
    const bool swap = c1->serial < c0->serial;
    pair.a = swap ? c1 : c0;
    pair.b = swap ? c0 : c1;
    pair.lo = pair.a->serial;
    pair.hi = pair.b->serial;
    pair.trigger = c0->trigger || c1->trigger;
    pair.depth = bestDistance;
    pair.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
    // Bullet's normal points from body 1 towards body 0.
    const Vector3 normal = FromBt(pt.m_normalWorldOnB);
    pair.normal = swap ? -normal : normal;
    pairs.push_back(pair);
  }
  std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
    if (x.lo != y.lo) return x.lo < y.lo;
    if (x.hi != y.hi) return x.hi < y.hi;
    return x.depth < y.depth;
  });
  // One entry per pair of colliders, keeping the deepest contact.
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const Pair& x, const Pair& y) { return x.lo == y.lo && x.hi == y.hi; }),
              pairs.end());
  for (Pair& p : pairs) {
    p.refA = p.a->collider;
    p.refB = p.b->collider;
  }
  stats.touchingPairs = static_cast<int>(pairs.size());
}

void PhysicsWorld::Impl::BuildEvents() {
  events.clear();
  size_t i = 0, j = 0;
  auto live = [](const Ref<Collider>& r, uint64_t serial) {
    Collider* c = r.get();
    return c && c->proxy_ && c->proxy_->serial == serial;
  };
  while (i < pairs.size() || j < previous.size()) {
    const Pair* now = i < pairs.size() ? &pairs[i] : nullptr;
    const Pair* before = j < previous.size() ? &previous[j] : nullptr;
    const bool nowFirst = now && (!before || now->lo < before->lo || (now->lo == before->lo && now->hi < before->hi));
    if (now && before && now->lo == before->lo && now->hi == before->hi) {
      if (now->trigger) events.push_back({EventKind::Stay, now});
      ++i;
      ++j;
    } else if (nowFirst) {
      events.push_back({EventKind::Enter, now});
      ++i;
    } else {
      // Gone: an exit only when both colliders are still the ones that touched;
      // a collider that was disabled, destroyed or restarted drops out silently.
      if (live(before->refA, before->lo) && live(before->refB, before->hi)) events.push_back({EventKind::Exit, before});
      ++j;
    }
  }
}

Vector3 PhysicsWorld::Impl::ReportVelocity(const ColliderProxy* p, bool beforeStep) const {
  if (!p || !p->owner) return Vector3::zero();
  const BodyProxy* b = p->owner;
  if (beforeStep && !b->body->isKinematic()) return b->preStepVelocity;
  return FromBt(b->rb->getLinearVelocity());
}

void PhysicsWorld::Impl::Deliver(const Pair& pair, bool toA, EventKind kind) {
  const Ref<Collider>& targetRef = toA ? pair.refA : pair.refB;
  const Ref<Collider>& otherRef = toA ? pair.refB : pair.refA;
  const uint64_t targetSerial = toA ? pair.lo : pair.hi;
  const uint64_t otherSerial = toA ? pair.hi : pair.lo;
  auto current = [](const Ref<Collider>& r, uint64_t serial) -> Collider* {
    Collider* c = r.get();
    return c && c->proxy_ && c->proxy_->serial == serial ? c : nullptr;
  };
  Collider* target = current(targetRef, targetSerial);
  Collider* other = current(otherRef, otherSerial);
  if (!target || !other) return;
  GameObject* go = target->gameObject();
  if (!go->activeInHierarchy()) return;

  Collision collision;
  if (!pair.trigger) {
    collision.collider = other;
    collision.gameObject = other->gameObject();
    collision.rigidbody = other->proxy_->owner ? other->proxy_->owner->body : nullptr;
    const bool before = kind == EventKind::Enter;
    collision.relativeVelocity = ReportVelocity(other->proxy_, before) - ReportVelocity(target->proxy_, before);
    if (kind == EventKind::Enter) {
      collision.point = pair.point;
      collision.normal = toA ? pair.normal : -pair.normal;
    }
  }

  recipients.clear();
  for (auto& c : go->components())
    if (ComponentCast<Behaviour>(c.get())) recipients.emplace_back(c.get());
  uint64_t checked = colliderChanges;
  for (const Ref<Component>& r : recipients) {
    Component* c = r.get();
    if (!c) continue;
    // Handlers may have disabled, destroyed or deactivated either side meanwhile
    // (a collider on a deactivated object leaves the world, which counts).
    if (colliderChanges != checked) {
      if (!current(targetRef, targetSerial) || !current(otherRef, otherSerial)) return;
      checked = colliderChanges;
    }
    if (!go->activeInHierarchy()) return;
    if (pair.trigger) {
      if (kind == EventKind::Enter)
        c->OnTriggerEnter(other);
      else if (kind == EventKind::Stay)
        c->OnTriggerStay(other);
      else
        c->OnTriggerExit(other);
    } else {
      if (kind == EventKind::Enter)
        c->OnCollisionEnter(collision);
      else if (kind == EventKind::Exit)
        c->OnCollisionExit(collision);
    }
  }
}

void PhysicsWorld::Impl::Dispatch() {
  // `pairs` and `previous` stay untouched until the next step, so the events can
  // point into them while handlers run.
  for (const Event& e : events) {
    Deliver(*e.pair, true, e.kind);
    Deliver(*e.pair, false, e.kind);
  }
  // Drop the references so nothing stale survives into the next step.
  events.clear();
}

void PhysicsWorld::Impl::Step(float dt) {
  if (dt <= 0) return;
  if (settingsDt != Time::fixedDeltaTime) {
    settingsDt = Time::fixedDeltaTime;
    for (auto& b : bodies) ApplySettings(b.get());
  }
  Sync(true);
  for (auto& b : bodies)
    if (b->inWorld && !b->body->isKinematic()) b->preStepVelocity = FromBt(b->rb->getLinearVelocity());
  world->stepSimulation(dt, 0, dt);
  WriteBack();
  CollectPairs();
  BuildEvents();
  Dispatch();
}

// ---------------------------------------------------------------------------
// Queries

void PhysicsWorld::Impl::TransformMoved(void* impl, Transform* t) {
  auto* w = static_cast<TransformWatch*>(t->moveWatch());
  auto& moved = static_cast<Impl*>(impl)->movedWatches;
  w->movedSlot = static_cast<int>(moved.size());
  moved.push_back(w);
}

TransformWatch* PhysicsWorld::Impl::Watch(Transform* t) {
  auto& slot = transformWatches[t];
  if (!slot) {
    slot = std::make_unique<TransformWatch>();
    slot->transform = t;
    t->SetMoveWatch(slot.get());
  }
  return slot.get();
}

void PhysicsWorld::Impl::Unwatch(TransformWatch* w) {
  if (w->body || !w->colliders.empty()) return;
  if (w->movedSlot >= 0) {
    TransformWatch* last = movedWatches.back();
    movedWatches[static_cast<size_t>(w->movedSlot)] = last;
    last->movedSlot = w->movedSlot;
    movedWatches.pop_back();
  }
  w->transform->SetMoveWatch(nullptr);
  transformWatches.erase(w->transform);
}

// Spreads the moves reported so far over the bodies and colliders on the moved
// transforms.
void PhysicsWorld::Impl::TakeMoves() {
  for (TransformWatch* w : movedWatches) {
    w->movedSlot = -1;
    w->transform->TakeMove();
    if (w->body) MarkBodyDirty(w->body);
    for (ColliderProxy* p : w->colliders) MarkPending(p);
  }
  movedWatches.clear();
}

void PhysicsWorld::Impl::MarkPending(ColliderProxy* p) {
  if (p->dirtySlot >= 0) return;
  p->dirtySlot = static_cast<int>(dirtyColliders.size());
  dirtyColliders.push_back(p);
}

void PhysicsWorld::Impl::MarkClean(ColliderProxy* p) {
  if (p->dirtySlot < 0) return;
  ColliderProxy* last = dirtyColliders.back();
  dirtyColliders[static_cast<size_t>(p->dirtySlot)] = last;
  last->dirtySlot = p->dirtySlot;
  dirtyColliders.pop_back();
  p->dirtySlot = -1;
}

void PhysicsWorld::Impl::MarkBodyDirty(BodyProxy* b) {
  if (b->dirtySlot >= 0) return;
  b->dirtySlot = static_cast<int>(dirtyBodies.size());
  dirtyBodies.push_back(b);
}

void PhysicsWorld::Impl::MarkBodyClean(BodyProxy* b) {
  if (b->dirtySlot < 0) return;
  BodyProxy* last = dirtyBodies.back();
  dirtyBodies[static_cast<size_t>(b->dirtySlot)] = last;
  last->dirtySlot = b->dirtySlot;
  dirtyBodies.pop_back();
  b->dirtySlot = -1;
}

void PhysicsWorld::Impl::QueueBodyMove(BodyProxy* b) {
  if (b->moveQueued) return;
  b->moveQueued = true;
  bodyMoves.push_back(b);
}

void PhysicsWorld::Impl::GridMark(ColliderProxy* p) {
  if (p->gridMoved >= 0) return;
  p->gridMoved = static_cast<int>(gridMoved.size());
  gridMoved.push_back(p);
}

void PhysicsWorld::Impl::GridForget(ColliderProxy* p) {
  if (p->gridMoved < 0) return;
  ColliderProxy* last = gridMoved.back();
  gridMoved[static_cast<size_t>(p->gridMoved)] = last;
  last->gridMoved = p->gridMoved;
  gridMoved.pop_back();
  p->gridMoved = -1;
}

void PhysicsWorld::Impl::GridRefresh() {
  for (ColliderProxy* p : gridMoved) {
    p->gridMoved = -1;
    if (p->role != Role::None) GridFile(p);
  }
  gridMoved.clear();
}

void PhysicsWorld::Impl::GridFile(ColliderProxy* p) {
  const Bounds b = p->placed.bounds();
  if (p->gridHandle < 0) {
    p->gridHandle = grid.Insert(b.min(), b.max());
    if (gridShapes.size() <= static_cast<size_t>(p->gridHandle)) {
      gridShapes.resize(p->gridHandle + 1);
      gridOwners.resize(p->gridHandle + 1);
      gridProxies.resize(p->gridHandle + 1);
    }
  } else {
    grid.Move(p->gridHandle, b.min(), b.max());
  }
  gridShapes[static_cast<size_t>(p->gridHandle)] = QueryShape::From(p->placed, p->gameObject);
  gridOwners[static_cast<size_t>(p->gridHandle)] = {p->collider, p->serial};
  gridProxies[static_cast<size_t>(p->gridHandle)] = p;
}

void PhysicsWorld::Impl::GridUnfile(ColliderProxy* p) {
  if (p->gridHandle < 0) return;
  grid.Remove(p->gridHandle);
  gridShapes[static_cast<size_t>(p->gridHandle)] = QueryShape{};
  gridOwners[static_cast<size_t>(p->gridHandle)] = QueryOwner{};
  gridProxies[static_cast<size_t>(p->gridHandle)] = nullptr;
  p->gridHandle = -1;
}

bool PhysicsWorld::Impl::StartsInside(ColliderProxy* p, Vector3 origin, uint32_t mark) {
  if (p->insideMark != mark) {
    p->insideMark = mark;
    p->inside = p->placed.ContainsStrictly(origin);
  }
  return p->inside;
}

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
  PhysicsWorld::Impl* impl = nullptr;
  uint32_t mask = 0;
  uint32_t mark = 0;
  Vector3 origin;
  bool all = false;
  // Nearest mode.
  ColliderProxy* best = nullptr;
  btVector3 bestNormal;
  // All mode: one entry per collider.
  std::vector<ColliderProxy*>* hits = nullptr;
  std::vector<float>* fractions = nullptr;
  std::vector<Vector3>* normals = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* po = static_cast<const PhysObj*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    return po && (LiveLayerBits(po) & mask) != 0;
  }
};

}  // namespace

// Candidates come from the query grid; boxes, spheres and capsules are then
// tested exactly right here, meshes by Bullet against their triangles.
void PhysicsWorld::Impl::CollectSphere(Vector3 center, float radius, uint32_t layerMask) {
  struct MeshContact : btCollisionWorld::ContactResultCallback {
    const Impl* impl = nullptr;
    const ColliderProxy* target = nullptr;
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      const btCollisionObjectWrapper* w = w0->getCollisionObject() == &impl->queryObject ? w1 : w0;
      if (cp.getDistance() <= 0 && impl->FromWrapper(w) == target) touching = true;
      return 0;
    }
  };
  sphereHits.clear();
  if (!(radius >= 0)) return;
  Sync(false);
  GridRefresh();
  radius = std::max(radius, kMinSize);
  querySphere.setUnscaledRadius(radius);
  btTransform at = btTransform::getIdentity();
  at.setOrigin(ToBt(center));
  queryObject.setWorldTransform(at);
  const Vector3 r(radius, radius, radius);
  // First the candidates whose boxes meet the sphere's, with their entries
  // fetched ahead, then the exact tests: the memory reads overlap instead of
  // waiting one after another.
  candidates.clear();
  shapeHits.clear();
  grid.Query(center - r, center + r, [&](int handle) {
    __builtin_prefetch(&gridShapes[static_cast<size_t>(handle)]);
    candidates.push_back(handle);
  });
  for (const int handle : candidates) {
    const QueryShape& q = gridShapes[static_cast<size_t>(handle)];
    if (q.kind == ColliderShape::Kind::Mesh) {
      if (!(LayerBit(q.gameObject->layer()) & layerMask)) continue;
      ColliderProxy* p = gridProxies[static_cast<size_t>(handle)];
      MeshContact cb;
      cb.impl = this;
      cb.target = p;
      btCollisionObject* object = p->role == Role::BodySolid ? p->owner->rb.get() : p->object.get();
      world->contactPairTest(&queryObject, object, cb);
      // The grid reports each collider once.
      if (cb.touching) {
        const QueryOwner& o = gridOwners[static_cast<size_t>(handle)];
        sphereHits.push_back({o.serial, o.collider});
      }
    } else if (q.Placed().OverlapsSphere(center, radius)) {
      // Layers and owners are read in a second pass, with their reads started here.
      __builtin_prefetch(&gridOwners[static_cast<size_t>(handle)]);
      shapeHits.push_back(handle);
    }
  }
  for (const int handle : shapeHits) {
    if (!(LayerBit(gridShapes[static_cast<size_t>(handle)].gameObject->layer()) & layerMask)) continue;
    const QueryOwner& o = gridOwners[static_cast<size_t>(handle)];
    sphereHits.push_back({o.serial, o.collider});
  }
  std::sort(sphereHits.begin(), sphereHits.end(),
            [](const SphereHit& a, const SphereHit& b) { return a.serial < b.serial; });
}

// ---------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(float dt) { impl_->Step(dt); }

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
  impl_->gravity = g;
  // Bodies without gravity carry the world-gravity opt-out flag, so this leaves them alone.
  impl_->world->setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->body->useGravity()) b->rb->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Error("IgnoreLayerCollision: layers must be between 0 and 31 (got " + std::to_string(a) + " and " +
               std::to_string(b) + ")");
    return;
  }
  auto& m = impl_->matrix;
  const uint32_t before = m[static_cast<size_t>(a)];
  if (ignore) {
    m[static_cast<size_t>(a)] &= ~(1u << b);
    m[static_cast<size_t>(b)] &= ~(1u << a);
  } else {
    m[static_cast<size_t>(a)] |= 1u << b;
    m[static_cast<size_t>(b)] |= 1u << a;
  }
  if (m[static_cast<size_t>(a)] != before) impl_->matrixDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (impl_->matrix[static_cast<size_t>(a)] & (1u << b)) == 0;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit) {
  struct Nearest : RayCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderProxy* p = impl->Resolve(r.m_collisionObject, child);
      if (!p || !(LiveLayerBit(p) & mask) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      if (impl->StartsInside(p, origin, mark)) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      best = p;
      bestNormal = normalInWorldSpace ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  };
  const float length = direction.magnitude();
  if (!(length > 1e-12f) || !(maxDistance >= 0)) return false;
  impl_->Sync(false);
  const Vector3 dir = direction / length;
  const float distance = std::min(maxDistance, kMaxRayLength);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * distance);
  Nearest cb;
  cb.impl = impl_.get();
  cb.mask = layerMask;
  cb.mark = ++impl_->queryMark;
  cb.origin = origin;
  impl_->world->rayTest(from, to, cb);
  if (!cb.best) return false;
  if (hit) {
    Vector3 n = FromBt(cb.bestNormal).normalized();
    if (Vector3::Dot(n, dir) > 0) n = -n;
    Collider* c = cb.best->collider;
    hit->collider = c;
    hit->distance = cb.m_closestHitFraction * distance;
    hit->point = origin + dir * hit->distance;
    hit->normal = n;
    hit->transform = c->transform();
    hit->rigidbody = cb.best->owner ? cb.best->owner->body : nullptr;
  }
  return true;
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                              std::vector<RaycastHit>& out) {
  struct Every : RayCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderProxy* p = impl->Resolve(r.m_collisionObject, child);
      if (!p || !(LiveLayerBit(p) & mask)) return m_closestHitFraction;
      if (impl->StartsInside(p, origin, mark)) return m_closestHitFraction;
      const Vector3 n =
          FromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      if (p->queryMark == mark) {
        const auto slot = static_cast<size_t>(p->queryIndex);
        if (r.m_hitFraction < (*fractions)[slot]) {
          (*fractions)[slot] = r.m_hitFraction;
          (*normals)[slot] = n;
        }
      } else {
        p->queryMark = mark;
        p->queryIndex = static_cast<int>(hits->size());
        hits->push_back(p);
        fractions->push_back(r.m_hitFraction);
        normals->push_back(n);
      }
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;  // keep going to the end of the ray
    }
  };
  out.clear();
  const float length = direction.magnitude();
  if (!(length > 1e-12f) || !(maxDistance >= 0)) return;
  impl_->Sync(false);
  const Vector3 dir = direction / length;
  const float distance = std::min(maxDistance, kMaxRayLength);
  Impl& im = *impl_;
  im.queryHits.clear();
  im.rayFractions.clear();
  im.rayNormals.clear();
  Every cb;
  cb.impl = &im;
  cb.mask = layerMask;
  cb.mark = ++im.queryMark;
  cb.origin = origin;
  cb.hits = &im.queryHits;
  cb.fractions = &im.rayFractions;
  cb.normals = &im.rayNormals;
  im.world->rayTest(ToBt(origin), ToBt(origin + dir * distance), cb);
  for (size_t i = 0; i < im.queryHits.size(); ++i) {
    ColliderProxy* p = im.queryHits[i];
    RaycastHit h;
    Vector3 n = im.rayNormals[i].normalized();
    if (Vector3::Dot(n, dir) > 0) n = -n;
    h.collider = p->collider;
    h.distance = im.rayFractions[i] * distance;
    h.point = origin + dir * h.distance;
    h.normal = n;
    h.transform = p->collider->transform();
    h.rigidbody = p->owner ? p->owner->body : nullptr;
    out.push_back(h);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) {
  out.clear();
  impl_->CollectSphere(center, radius, layerMask);
  for (const Impl::SphereHit& h : impl_->sphereHits) out.push_back(h.collider);
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::span<Collider*> results) {
  impl_->CollectSphere(center, radius, layerMask);
  const size_t n = std::min(results.size(), impl_->sphereHits.size());
  for (size_t i = 0; i < n; ++i) results[i] = impl_->sphereHits[i].collider;
  return static_cast<int>(n);
}

bool PhysicsWorld::CheckSphere(Vector3 center, float radius, uint32_t layerMask) {
  impl_->CollectSphere(center, radius, layerMask);
  return !impl_->sphereHits.empty();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(false); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s = impl_->stats;
  s.colliders = static_cast<int>(impl_->colliders.size());
  s.bodies = static_cast<int>(impl_->bodies.size());
  return s;
}

// ---------------------------------------------------------------------------
// Calls from the components

void PhysicsWorld::RegisterCollider(Collider* c) {
  if (!c->world_) impl_->AddCollider(c);
}

void PhysicsWorld::UnregisterCollider(Collider* c) {
  if (c->world_ == this) impl_->RemoveCollider(c);
}

void PhysicsWorld::ColliderShapeChanged(Collider* c) {
  c->proxy_->shapeDirty = true;
  impl_->MarkPending(c->proxy_);
}

void PhysicsWorld::ColliderRoleChanged(Collider* c) {
  c->proxy_->ownerDirty = true;
  impl_->MarkPending(c->proxy_);
}

void PhysicsWorld::RegisterBody(Rigidbody* b) {
  if (!b->world_) impl_->AddBody(b);
}

void PhysicsWorld::UnregisterBody(Rigidbody* b) {
  if (b->world_ == this) impl_->RemoveBody(b);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* b) { impl_->ApplySettings(b->proxy_); }

void PhysicsWorld::BodyMoveQueued(Rigidbody* b) { impl_->QueueBodyMove(b->proxy_); }

void PhysicsWorld::BodyKinematicChanged(Rigidbody* b) {
  BodyProxy* bp = b->proxy_;
  Impl& im = *impl_;
  // Bullet files kinematic and dynamic bodies differently: take it out and put it back.
  if (bp->inWorld) im.world->removeRigidBody(bp->rb.get());
  bp->inWorld = false;
  bp->rb->setLinearVelocity(btVector3(0, 0, 0));
  bp->rb->setAngularVelocity(btVector3(0, 0, 0));
  bp->rb->clearForces();
  const btTransform pose = im.BodyTransform(bp);
  bp->rb->setWorldTransform(pose);
  bp->rb->setInterpolationWorldTransform(pose);
  im.ApplySettings(bp);
  im.UpdateMembership(bp);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* b) const { return FromBt(b->proxy_->rb->getLinearVelocity()); }

void PhysicsWorld::SetBodyVelocity(Rigidbody* b, Vector3 v) {
  if (b->isKinematic()) return;
  b->proxy_->rb->setLinearVelocity(ToBt(v));
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody* b) const {
  return FromBt(b->proxy_->rb->getAngularVelocity());
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody* b, Vector3 w) {
  if (b->isKinematic()) return;
  b->proxy_->rb->setAngularVelocity(ToBt(w));
}

void PhysicsWorld::AddBodyForce(Rigidbody* b, Vector3 force, ForceMode mode) {
  btRigidBody* rb = b->proxy_->rb.get();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      rb->applyCentralForce(f * b->mass());
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
      break;
  }
}

void PhysicsWorld::AddBodyTorque(Rigidbody* b, Vector3 torque, ForceMode mode) {
  btRigidBody* rb = b->proxy_->rb.get();
  const btVector3 t = ToBt(torque);
  const float dt = Time::fixedDeltaTime;
  switch (mode) {
    case ForceMode::Force:
      rb->applyTorque(t);
      break;
    case ForceMode::Impulse:
      rb->applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
      rb->setAngularVelocity(rb->getAngularVelocity() + t * dt * rb->getAngularFactor());
      break;
    case ForceMode::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
}

}  // namespace fl

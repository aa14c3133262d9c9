#include "engine/nav/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshTiles.h"

namespace fl {

namespace {

constexpr int kQueryNodes = 4096;
constexpr int kMaxQueryPath = 1024;       // polygons and corners of public path queries
constexpr int kMaxAgentPath = 255;        // polygons an agent's corridor holds (crowd limit 256)
// The crowd walks every slot it was set up for several times a step, placed or
// not, so it starts small and doubles when full (a level fields under fifty).
constexpr int kInitialCrowdCapacity = 32;
// The crowd's neighbour grid has cells of three times the largest agent radius,
// and a neighbour search keeps only the first 32 agents of the cells it touches.
// Small cells and a short search range keep a dense group under that cap, so an
// agent always sees its nearest neighbours and bodies never pass through each other.
constexpr float kMinCrowdRadius = 0.5f;   // metres
constexpr float kNeighbourRange = 3.5f;   // agent radii
// Crowds far larger than a level ever fields (the 24 campaign levels peak at
// under fifty agents at once) trade avoidance quality for time: every agent
// samples fewer velocities (fewer still where it had many neighbours last step)
// and looks for others over a shorter range, which still reaches every agent of
// its size it could touch this step (two radii and the step's movement); a
// larger agent finds the smaller ones from its own, longer range.
constexpr int kLargeCrowd = 200;                // placed agents at which the trade starts
constexpr int kPackedNeighbours = 4;            // neighbours from which an agent counts as packed
constexpr float kCrowdedNeighbourRange = 2.5f;  // agent radii
constexpr int kTileRebuildsPerFrame = 16;
constexpr int kSeparationPasses = 2;
constexpr int kFlushLimit = 100000;       // tile rebuilds before giving up on a flush

// Search boxes (half sizes, metres) for snapping points to the mesh.
constexpr float kPlaceExtents[3] = {4.0f, 4.0f, 4.0f};
constexpr float kDestinationExtents[3] = {10.0f, 6.0f, 10.0f};

constexpr float kSameDestination = 0.1f;  // metres; a closer SetDestination keeps the path
constexpr float kArriveTolerance = 0.05f; // metres; arrival when the path left is below this
constexpr float kResumeSlack = 0.25f;     // metres an arrived agent may be pushed before it walks back
constexpr float kMinBrakeSpeed = 0.5f;    // metres per second; braking never crawls slower
constexpr float kTurnSpeed = 0.1f;        // metres per second; slower agents do not turn
// Avoidance steers off the mesh edges by an agent radius (on top of the radius
// the mesh is already shrunk by), so an agent could never reach a destination at
// the edge. Over its last few radii it walks straight in; bodies still push apart.
constexpr float kFinalApproach = 3.0f;    // agent radii
constexpr float kFollowStep = 1.0f;       // metres; longer code moves re-place the agent
constexpr float kMovedSq = 1e-6f;         // squared metres a transform must move to count

Vector3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }
void ToArr(Vector3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

int AvoidanceIndex(NavObstacleAvoidance a) {
  switch (a) {
    case NavObstacleAvoidance::Low: return 0;
    case NavObstacleAvoidance::Medium: return 1;
    case NavObstacleAvoidance::Good: return 2;
    case NavObstacleAvoidance::High: return 3;
    case NavObstacleAvoidance::None: break;
  }
  return 0;
}

bool Pending(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Metres along the agent's straight path to its target: exact while the corners
// reach the end, otherwise the rest is taken as a straight line.
float PathLeft(const dtCrowdAgent& ag) {
  if (ag.ncorners == 0) return dtVdist(ag.npos, ag.targetPos);
  float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
  for (int i = 1; i < ag.ncorners; ++i) d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
  if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
    d += dtVdist(&ag.cornerVerts[(ag.ncorners - 1) * 3], ag.targetPos);
  return d;
}

void ZeroMotion(dtCrowdAgent& ag) {
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
}

}  // namespace

struct NavigationWorld::Impl {
  NavMeshBuildSettings settings;
  std::unique_ptr<NavMeshTiles> tiles;  // null while there is no mesh
  dtNavMeshQuery* query = nullptr;      // public queries and agent paths
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  int crowdCapacity = kInitialCrowdCapacity;  // slots of the current crowd; >= placed
  int reservedCapacity = 0;                   // slots a new crowd starts with at least (ReserveCrowd)
  float crowdRadius = kMinCrowdRadius;
  int placed = 0;  // agents with a crowd slot
  bool carvingUpToDate = true;
  bool warnedObstacleLimit = false;

  // Registered (enabled, active) components. Agents and obstacles are
  // swap-removed; sources keep their enable order, so builds are repeatable.
  std::vector<NavMeshAgent*> agents;
  std::vector<int> liveSlots;  // crowd slots of the placed agents, ascending; valid while !slotsChanged
  bool slotsChanged = true;    // an agent gained or lost its slot since liveSlots was listed
  std::vector<NavMeshObstacle*> obstacles;
  std::vector<NavMeshSource*> sources;

  // Reused buffers.
  std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxQueryPath);
  std::vector<float> straight = std::vector<float>(kMaxQueryPath * 3);
  std::vector<float> saved;  // positions and velocities while the crowd is rebuilt

  ~Impl() { FreeRuntime(); }

  void FreeRuntime() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    crowd = nullptr;
    query = nullptr;
  }

  dtNavMesh* navMesh() const { return tiles ? tiles->navMesh() : nullptr; }

  bool FindNearest(Vector3 p, const float* extents, dtPolyRef& ref, float* nearest) const {
    ref = 0;
    if (!query) return false;
    float c[3];
    ToArr(p, c);
    dtVcopy(nearest, c);
    return dtStatusSucceed(query->findNearestPoly(c, extents, &filter, &ref, nearest)) && ref != 0;
  }

  // Crowd set-up.

  bool InitCrowd() {
    if (!crowd) crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(crowdCapacity, crowdRadius, navMesh())) return false;
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof(p));
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};  // divs, rings, depth
    for (int i = 0; i < 4; ++i) {
      p.velBias = 0.5f;
      p.adaptiveDivs = levels[i][0];
      p.adaptiveRings = levels[i][1];
      p.adaptiveDepth = levels[i][2];
      crowd->setObstacleAvoidanceParams(i, &p);
    }
    return true;
  }

  static dtCrowdAgentParams ParamsFor(const NavMeshAgent& a, float speed, NavObstacleAvoidance avoidance, float range) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, speed);
    p.collisionQueryRange = p.radius * range;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (avoidance != NavObstacleAvoidance::None) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(AvoidanceIndex(avoidance));
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
    return p;
  }

  static void NoteApplied(NavMeshAgent& a, float speed, NavObstacleAvoidance avoidance, float range) {
    a.appliedSpeed_ = speed;
    a.appliedRange_ = range;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedAvoidance_ = avoidance;
  }

  // Starts a new crowd with room for `capacity` agents of up to `radius`,
  // carrying every placed agent over with its position, motion and path.
  void RebuildCrowd(int capacity, float radius) {
    saved.clear();
    for (NavMeshAgent* a : agents) {
      if (a->crowdIndex_ < 0) continue;
      const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
      saved.insert(saved.end(), ag->npos, ag->npos + 3);
      saved.insert(saved.end(), ag->vel, ag->vel + 3);
    }
    crowdCapacity = capacity;
    crowdRadius = radius;
    placed = 0;
    slotsChanged = true;
    if (!InitCrowd()) {
      Log::Error("Navigation: the crowd could not be set up");
      for (NavMeshAgent* a : agents) Unplaced(*a);
      return;
    }
    size_t k = 0;
    for (NavMeshAgent* a : agents) {
      if (a->crowdIndex_ < 0) continue;
      const dtCrowdAgentParams p = ParamsFor(*a, a->appliedSpeed_, a->appliedAvoidance_, a->appliedRange_);
      a->crowdIndex_ = crowd->addAgent(&saved[k], &p);
      if (a->crowdIndex_ >= 0) {
        ++placed;
        dtVcopy(crowd->getEditableAgent(a->crowdIndex_)->vel, &saved[k + 3]);
        if (a->pathValid_ && !a->requestPending_) IssueTarget(*a);
      } else {
        Unplaced(*a);
      }
      k += 6;
    }
  }

  // Moves the crowd into one with `capacity` slots, every agent in the slot it
  // had and with all of its state: the crowd steps agents (and numbers their
  // neighbours) in slot order, so motion carries on exactly as if the crowd had
  // been this large from the start.
  bool GrowCrowd(int capacity) {
    dtCrowd* old = crowd;
    const int oldCapacity = crowdCapacity;
    crowd = nullptr;
    crowdCapacity = capacity;
    if (!InitCrowd()) {
      dtFreeCrowd(crowd);
      crowd = old;
      crowdCapacity = oldCapacity;
      Log::Error("Navigation: the crowd could not grow to " + std::to_string(capacity) + " agents");
      return false;
    }
    // Free slots are filled too (and emptied below) so each agent lands in its own.
    dtCrowdAgentParams filler{};
    filler.radius = crowdRadius;
    filler.height = 1.0f;
    const float nowhere[3] = {0, 0, 0};
    for (int i = 0; i < oldCapacity; ++i) {
      const dtCrowdAgent& from = *old->getAgent(i);
      const int slot = from.active ? crowd->addAgent(from.npos, &from.params) : crowd->addAgent(nowhere, &filler);
      if (from.active && slot == i) CopyAgentState(from, *crowd->getEditableAgent(slot));
    }
    for (int i = 0; i < oldCapacity; ++i)
      if (!old->getAgent(i)->active) crowd->removeAgent(i);
    dtFreeCrowd(old);
    return true;
  }

  static void CopyAgentState(const dtCrowdAgent& from, dtCrowdAgent& to) {
    to.state = from.state;
    to.partial = from.partial;
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    // The boundary is plain data (a segment cache) that the library will not copy.
    std::memcpy(static_cast<void*>(&to.boundary), static_cast<const void*>(&from.boundary), sizeof(to.boundary));
    to.topologyOptTime = from.topologyOptTime;
    std::memcpy(to.neis, from.neis, sizeof(to.neis));
    to.nneis = from.nneis;
    to.desiredSpeed = from.desiredSpeed;
    dtVcopy(to.npos, from.npos);
    dtVcopy(to.disp, from.disp);
    dtVcopy(to.dvel, from.dvel);
    dtVcopy(to.nvel, from.nvel);
    dtVcopy(to.vel, from.vel);
    to.params = from.params;
    std::memcpy(to.cornerVerts, from.cornerVerts, sizeof(to.cornerVerts));
    std::memcpy(to.cornerFlags, from.cornerFlags, sizeof(to.cornerFlags));
    std::memcpy(to.cornerPolys, from.cornerPolys, sizeof(to.cornerPolys));
    to.ncorners = from.ncorners;
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    // Paths are always settled by the end of a navigation update, so no agent
    // waits on the old crowd's path queue.
    to.targetPathqRef = DT_PATHQ_INVALID;
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
  }

  // Placing agents.

  static Vector3 BasePosition(const NavMeshAgent& a) { return a.transform_->position() - Vector3(0, a.baseOffset, 0); }

  static void Unplaced(NavMeshAgent& a) {
    a.crowdIndex_ = -1;
    a.onMesh_ = false;
    a.pathValid_ = false;
    a.arrived_ = false;
    a.velocity_ = {};
    a.remaining_ = a.hasDestination_ ? Mathf::Infinity : 0.0f;
  }

  void Unplace(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && crowd) {
      crowd->removeAgent(a.crowdIndex_);
      --placed;
      slotsChanged = true;
    }
    Unplaced(a);
  }

  void WriteTransform(NavMeshAgent& a) {
    Transform* t = a.transform_;
    if (a.updatePosition && (a.nextPosition_ - a.writtenPosition_).sqrMagnitude() > 1e-10f) {
      t->SetPosition(a.nextPosition_);
      a.writtenPosition_ = t->position();
    }
    a.writtenStamp_ = t->changeStamp();
  }

  // Puts the agent at the mesh point nearest its transform; false when nothing
  // walkable is near (it then waits until its transform moves).
  bool Place(NavMeshAgent& a) {
    Transform* t = a.transform_;
    a.writtenPosition_ = t->position();
    a.writtenStamp_ = t->changeStamp();
    a.nextPosition_ = a.writtenPosition_;
    dtPolyRef ref;
    float nearest[3];
    if (!navMesh() || !FindNearest(BasePosition(a), kPlaceExtents, ref, nearest)) return false;
    if (a.radius > crowdRadius) RebuildCrowd(crowdCapacity, a.radius);
    if (placed >= crowdCapacity && !GrowCrowd(crowdCapacity * 2)) return false;
    const dtCrowdAgentParams p = ParamsFor(a, a.speed, a.obstacleAvoidance, kNeighbourRange);
    a.crowdIndex_ = crowd->addAgent(nearest, &p);
    if (a.crowdIndex_ < 0) return false;
    ++placed;
    slotsChanged = true;
    NoteApplied(a, a.speed, a.obstacleAvoidance, kNeighbourRange);
    a.onMesh_ = true;
    a.velocity_ = {};
    a.arrived_ = false;
    a.nextPosition_ = ToVec(nearest) + Vector3(0, a.baseOffset, 0);
    WriteTransform(a);
    if (a.hasDestination_) a.requestPending_ = true;
    return true;
  }

  // Moves a placed agent to the mesh point nearest `p` without easing.
  bool Teleport(NavMeshAgent& a, Vector3 p) {
    dtPolyRef ref;
    float nearest[3];
    if (!FindNearest(p, kPlaceExtents, ref, nearest)) {
      Unplace(a);
      return false;
    }
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    ag->corridor.reset(ref, nearest);
    ag->boundary.reset();
    ag->partial = false;
    dtVcopy(ag->npos, nearest);
    ZeroMotion(*ag);
    dtVset(ag->disp, 0, 0, 0);
    ag->ncorners = 0;
    ag->nneis = 0;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    a.onMesh_ = true;
    a.arrived_ = false;
    a.nextPosition_ = ToVec(nearest) + Vector3(0, a.baseOffset, 0);
    if (a.hasDestination_) a.requestPending_ = true;
    return true;
  }

  static bool TransformMoved(const NavMeshAgent& a) {
    const Transform* t = a.transform_;
    return t->changeStamp() != a.writtenStamp_ && (t->position() - a.writtenPosition_).sqrMagnitude() > kMovedSq;
  }

  // Code or a body moved the transform: small moves slide the agent over the
  // mesh (it stops at edges), long ones re-place it.
  void FollowTransform(NavMeshAgent& a) {
    const Vector3 want = BasePosition(a);
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    const float dx = want.x - ag->npos[0];
    const float dz = want.z - ag->npos[2];
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && dx * dx + dz * dz <= kFollowStep * kFollowStep &&
        query->isValidPolyRef(ag->corridor.getFirstPoly(), &filter)) {
      float w[3];
      ToArr(want, w);
      ag->corridor.movePosition(w, query, &filter);
      dtVcopy(ag->npos, ag->corridor.getPos());
      a.nextPosition_ = ToVec(ag->npos) + Vector3(0, a.baseOffset, 0);
    } else {
      Teleport(a, want);
    }
    a.writtenStamp_ = a.transform_->changeStamp();
    a.writtenPosition_ = a.transform_->position();
  }

  // Paths.

  // Plans the agent's path to its target at once, in place of the crowd's
  // spread-out planning, so a path never stays pending past this update.
  void ComputePath(NavMeshAgent& a) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    dtPolyRef start = ag->corridor.getFirstPoly();
    if (!query->isValidPolyRef(start, &filter)) {
      float nearest[3];
      if (!FindNearest(ToVec(ag->npos), kPlaceExtents, start, nearest)) {
        ag->targetState = DT_CROWDAGENT_TARGET_FAILED;
        return;
      }
      ag->corridor.reset(start, nearest);
      dtVcopy(ag->npos, nearest);
    }
    if (!query->isValidPolyRef(ag->targetRef, &filter)) {
      float nearest[3];
      dtPolyRef end;
      if (!FindNearest(ToVec(ag->targetPos), kDestinationExtents, end, nearest)) {
        ag->targetState = DT_CROWDAGENT_TARGET_FAILED;
        return;
      }
      ag->targetRef = end;
      dtVcopy(ag->targetPos, nearest);
    }
    int n = 0;
    const dtStatus status =
        query->findPath(start, ag->targetRef, ag->npos, ag->targetPos, &filter, path.data(), &n, kMaxAgentPath);
    if (dtStatusFailed(status) || n == 0) {
      ag->targetState = DT_CROWDAGENT_TARGET_FAILED;
      return;
    }
    float corridorEnd[3];
    dtVcopy(corridorEnd, ag->targetPos);
    if (path[n - 1] != ag->targetRef) {
      query->closestPointOnPoly(path[n - 1], ag->targetPos, corridorEnd, nullptr);
      const bool cutShort = dtStatusDetail(status, DT_BUFFER_TOO_SMALL) || dtStatusDetail(status, DT_OUT_OF_NODES);
      if (!cutShort) {
        // Unreachable: head for the nearest reachable point instead.
        ag->targetRef = path[n - 1];
        dtVcopy(ag->targetPos, corridorEnd);
      }
      // Cut short: the crowd plans the rest when the agent nears the corridor's end.
    }
    ag->corridor.setCorridor(corridorEnd, path.data(), n);
    ag->boundary.reset();
    ag->partial = path[n - 1] != ag->targetRef;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, query, &filter);
    a.destination_ = ToVec(ag->targetPos);
  }

  // Hands the agent's destination to the crowd and plans the path.
  bool IssueTarget(NavMeshAgent& a) {
    a.requestPending_ = false;
    dtPolyRef ref;
    float nearest[3];
    if (!FindNearest(a.requestedDestination_, kDestinationExtents, ref, nearest) ||
        !crowd->requestMoveTarget(a.crowdIndex_, ref, nearest)) {
      a.pathValid_ = false;
      a.remaining_ = Mathf::Infinity;
      return false;
    }
    ComputePath(a);
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    a.pathValid_ = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    a.remaining_ = a.pathValid_ ? PathLeft(*ag) : Mathf::Infinity;
    return a.pathValid_;
  }

  // Finishes planning the crowd left open (replans after the mesh changed) and
  // takes back destinations the crowd dropped.
  void SettlePaths() {
    for (NavMeshAgent* a : agents)
      if (a->crowdIndex_ >= 0) SettlePath(*a);
  }
  void SettlePath(NavMeshAgent& a) {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    if (Pending(ag->targetState)) {
      ComputePath(a);
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_NONE && a.hasDestination_ && a.pathValid_ &&
               !a.requestPending_) {
      IssueTarget(a);
    }
  }

  // Crowd parameters for this step: stops and braking set the top speed.
  void PrepareMotion(NavMeshAgent& a) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    float top = a.speed;
    NavObstacleAvoidance avoidance = a.obstacleAvoidance;
    if (a.isStopped || a.arrived_) {
      top = 0.0f;
      ZeroMotion(*ag);
    } else if (a.pathValid_) {
      const float left = PathLeft(*ag) - a.stoppingDistance;
      if (a.autoBraking && a.stoppingDistance > 0) {
        const float cap = std::sqrt(2.0f * std::max(0.0f, a.acceleration) * std::max(0.0f, left));
        top = std::min(top, std::max(kMinBrakeSpeed, cap));
      }
      if (left < kFinalApproach * a.radius) avoidance = NavObstacleAvoidance::None;
    }
    // A held agent on a path gets a top speed of 0 from the crowd's steering, so
    // every velocity avoidance could sample is zero: skip sampling, same result.
    if (top == 0.0f && ag->targetState == DT_CROWDAGENT_TARGET_VALID) avoidance = NavObstacleAvoidance::None;
    float range = kNeighbourRange;
    if (placed >= kLargeCrowd) ScaleForDensity(*ag, avoidance, range);
    if (top != a.appliedSpeed_ || a.radius != a.appliedRadius_ || a.height != a.appliedHeight_ ||
        a.acceleration != a.appliedAcceleration_ || avoidance != a.appliedAvoidance_ || range != a.appliedRange_) {
      if (a.radius > crowdRadius) {
        RebuildCrowd(crowdCapacity, a.radius);
        if (a.crowdIndex_ < 0) return;
      }
      const dtCrowdAgentParams p = ParamsFor(a, top, avoidance, range);
      crowd->updateAgentParameters(a.crowdIndex_, &p);
      NoteApplied(a, top, avoidance, range);
    }
  }

  // Steps avoidance down by how many neighbours the agent had last step: one
  // level, two when packed (never below Low; None stays None).
  static void ScaleForDensity(const dtCrowdAgent& ag, NavObstacleAvoidance& avoidance, float& range) {
    range = kCrowdedNeighbourRange;
    if (avoidance == NavObstacleAvoidance::None) return;
    const int steps = ag.nneis >= kPackedNeighbours ? 2 : 1;
    constexpr NavObstacleAvoidance kLevels[4] = {NavObstacleAvoidance::Low, NavObstacleAvoidance::Medium,
                                                 NavObstacleAvoidance::Good, NavObstacleAvoidance::High};
    avoidance = kLevels[std::max(0, AvoidanceIndex(avoidance) - steps)];
  }

  // The crowd resolves overlaps by averaging each agent's pushes, which leaves
  // agents pressing into a dense group overlapping. Push every touching pair
  // apart in place (each half the overlap), then slide the moved agents over the
  // mesh so they stay on it.
  // Walks the slots of the placed agents only (in slot order, as the crowd
  // numbers them), not every slot of the crowd's capacity.
  void SeparateBodies() {
    if (slotsChanged) {
      liveSlots.clear();
      for (const NavMeshAgent* a : agents)
        if (a->crowdIndex_ >= 0) liveSlots.push_back(a->crowdIndex_);
      std::sort(liveSlots.begin(), liveSlots.end());
      slotsChanged = false;
    }
    if (liveSlots.empty()) return;
    dtCrowdAgent* slots = crowd->getEditableAgent(0);
    for (int pass = 0; pass < kSeparationPasses; ++pass) {
      for (const int i : liveSlots) {
        dtCrowdAgent* ag = slots + i;
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        for (int k = 0; k < ag->nneis; ++k) {
          dtCrowdAgent* other = slots + ag->neis[k].idx;
          if (!other->active || other->state != DT_CROWDAGENT_STATE_WALKING) continue;
          float diff[3];
          dtVsub(diff, ag->npos, other->npos);
          diff[1] = 0;
          const float reach = ag->params.radius + other->params.radius;
          float dist = dtVlen(diff);
          if (dist >= reach) continue;
          if (dist < 1e-4f) {
            // On top of each other: split along a direction fixed by the slots.
            const float angle = static_cast<float>(i * 7 + ag->neis[k].idx * 13);
            dtVset(diff, std::cos(angle), 0, std::sin(angle));
            dist = 1.0f;
          }
          const float push = 0.5f * (reach - dist) / dist;
          dtVmad(ag->npos, ag->npos, diff, push);
          dtVmad(other->npos, other->npos, diff, -push);
        }
      }
    }
    for (const int i : liveSlots) {
      dtCrowdAgent* ag = slots + i;
      if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
      if (dtVdist2DSqr(ag->npos, ag->corridor.getPos()) < 1e-12f) continue;
      ag->corridor.movePosition(ag->npos, query, &filter);
      dtVcopy(ag->npos, ag->corridor.getPos());
    }
  }

  void WriteBack(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    a.onMesh_ = ag->state != DT_CROWDAGENT_STATE_INVALID;
    a.nextPosition_ = ToVec(ag->npos) + Vector3(0, a.baseOffset, 0);
    a.velocity_ = ToVec(ag->vel);
    a.pathValid_ = a.hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    if (a.pathValid_) {
      a.destination_ = ToVec(ag->targetPos);
      a.remaining_ = PathLeft(*ag);
      const float arriveAt = std::max(a.stoppingDistance, kArriveTolerance);
      if (!a.arrived_ && a.remaining_ <= arriveAt)
        a.arrived_ = true;
      else if (a.arrived_ && a.remaining_ > arriveAt + kResumeSlack)
        a.arrived_ = false;
    } else {
      a.remaining_ = a.hasDestination_ ? Mathf::Infinity : 0.0f;
      a.arrived_ = false;
    }
    Transform* t = a.transform_;
    if (a.updatePosition && (a.nextPosition_ - a.writtenPosition_).sqrMagnitude() > 1e-10f) {
      t->SetPosition(a.nextPosition_);
      a.writtenPosition_ = t->position();
    }
    if (a.updateRotation && dt > 0) {
      const Vector3 flat(a.velocity_.x, 0, a.velocity_.z);
      if (flat.sqrMagnitude() > kTurnSpeed * kTurnSpeed)
        t->SetRotation(Quaternion::RotateTowards(t->rotation(), Quaternion::LookRotation(flat), a.angularSpeed * dt));
    }
    a.writtenStamp_ = t->changeStamp();
  }

  // Obstacles.

  NavMeshObstacle::Carve CarveOf(const NavMeshObstacle& o) const {
    const Transform* t = o.transform();
    const Vector3 scale = t->lossyScale();
    NavMeshObstacle::Carve c;
    c.shape = o.shape;
    c.center = t->TransformPoint(o.center);
    const Vector3 f = t->forward();
    c.yaw = std::atan2(f.x, f.z);
    c.halfExtents = Vector3(std::fabs(o.size.x * scale.x), std::fabs(o.size.y * scale.y), std::fabs(o.size.z * scale.z)) * 0.5f;
    c.radius = std::fabs(o.radius) * std::max(std::fabs(scale.x), std::fabs(scale.z));
    c.height = std::fabs(o.height * scale.y);
    return c;
  }

  static bool MovedPastThreshold(const NavMeshObstacle& o, const NavMeshObstacle::Carve& now) {
    const NavMeshObstacle::Carve& was = o.carve_;
    const float limit = std::max(0.0f, o.carvingMoveThreshold);
    if (Vector3::Distance(now.center, was.center) > limit) return true;
    if (now.shape == NavMeshObstacleShape::Box) {
      if ((now.halfExtents - was.halfExtents).magnitude() > limit) return true;
      // A turn moves the corners by about half-diagonal times the angle.
      float turn = std::fabs(now.yaw - was.yaw);
      turn = std::min(turn, 2.0f * Mathf::PI - turn);
      const float reach = std::sqrt(now.halfExtents.x * now.halfExtents.x + now.halfExtents.z * now.halfExtents.z);
      return turn * reach > limit;
    }
    return std::fabs(now.radius - was.radius) > limit || std::fabs(now.height - was.height) > limit;
  }

  // Runs tile rebuilds until every queued obstacle change is in the mesh.
  void FlushCarving() {
    dtTileCache* cache = tiles->tileCache();
    bool upToDate = false;
    for (int i = 0; i < kFlushLimit && !upToDate; ++i) cache->update(0.0f, navMesh(), &upToDate);
    carvingUpToDate = upToDate;
  }

  // Queues one tile cache obstacle, making room in the request queue when full.
  template <class Request>
  bool AddPiece(NavMeshObstacle& o, Request request) {
    dtObstacleRef ref = 0;
    dtStatus st = request(ref);
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
      FlushCarving();
      st = request(ref);
    }
    if (dtStatusFailed(st)) {
      if (!warnedObstacleLimit)
        Log::Warning("Navigation: obstacle \"" + o.name() + "\" could not be carved (obstacle limit reached?)");
      warnedObstacleLimit = true;
      return false;
    }
    o.obstacleRefs_.push_back(ref);
    return true;
  }

  // Cuts the obstacle out: the volume is widened by the agent radius (agent
  // centres keep that far off) and reaches down by the agent height (nothing
  // walks under it). The tile cache re-cuts at most 8 tiles per obstacle, so
  // wide shapes go in as a grid of pieces whose bounds fit within one tile.
  void AddCarve(NavMeshObstacle& o, const NavMeshObstacle::Carve& c) {
    dtTileCache* cache = tiles->tileCache();
    const NavMeshBuildSettings& s = tiles->settings();
    const float tileWorld = s.cellSize * static_cast<float>(s.tileSize);
    o.carve_ = c;
    carvingUpToDate = false;
    const float bottom = c.shape == NavMeshObstacleShape::Box ? c.center.y - c.halfExtents.y
                                                              : c.center.y - c.height * 0.5f;
    const float top = c.shape == NavMeshObstacleShape::Box ? c.center.y + c.halfExtents.y
                                                           : c.center.y + c.height * 0.5f;
    const float low = bottom - s.agentHeight;
    if (c.shape == NavMeshObstacleShape::Cylinder && 2.0f * (c.radius + s.agentRadius) <= tileWorld) {
      float base[3] = {c.center.x, low, c.center.z};
      AddPiece(o, [&](dtObstacleRef& ref) {
        return cache->addObstacle(base, c.radius + s.agentRadius, top - low, &ref);
      });
      return;
    }
    // A box, or a cylinder too wide for one piece (cut as its square).
    float hx = (c.shape == NavMeshObstacleShape::Box ? c.halfExtents.x : c.radius) + s.agentRadius;
    float hz = (c.shape == NavMeshObstacleShape::Box ? c.halfExtents.z : c.radius) + s.agentRadius;
    const float yaw = c.shape == NavMeshObstacleShape::Box ? c.yaw : 0.0f;
    const float cs = std::fabs(std::cos(yaw));
    const float sn = std::fabs(std::sin(yaw));
    int nx = 1;
    int nz = 1;
    // Split the longer piece side until the piece's world bounds fit a tile.
    for (int guard = 0; guard < 64; ++guard) {
      const float px = hx / static_cast<float>(nx);
      const float pz = hz / static_cast<float>(nz);
      const float boundX = 2.0f * (cs * px + sn * pz);
      const float boundZ = 2.0f * (sn * px + cs * pz);
      if (boundX <= tileWorld && boundZ <= tileWorld) break;
      if (px >= pz)
        ++nx;
      else
        ++nz;
    }
    const Vector3 axisX(std::cos(yaw), 0, -std::sin(yaw));  // local +x after the turn
    const Vector3 axisZ(std::sin(yaw), 0, std::cos(yaw));   // local +z after the turn
    const float px = hx / static_cast<float>(nx);
    const float pz = hz / static_cast<float>(nz);
    for (int ix = 0; ix < nx; ++ix) {
      for (int iz = 0; iz < nz; ++iz) {
        const Vector3 offset = axisX * (-hx + px * (2.0f * static_cast<float>(ix) + 1.0f)) +
                               axisZ * (-hz + pz * (2.0f * static_cast<float>(iz) + 1.0f));
        float center[3] = {c.center.x + offset.x, (low + top) * 0.5f, c.center.z + offset.z};
        float half[3] = {px, (top - low) * 0.5f, pz};
        if (!AddPiece(o, [&](dtObstacleRef& ref) { return cache->addBoxObstacle(center, half, yaw, &ref); })) return;
      }
    }
  }

  void RemoveCarve(NavMeshObstacle& o) {
    if (o.obstacleRefs_.empty()) return;
    if (tiles) {
      dtTileCache* cache = tiles->tileCache();
      for (uint32_t ref : o.obstacleRefs_) {
        if (dtStatusDetail(cache->removeObstacle(ref), DT_BUFFER_TOO_SMALL)) {
          FlushCarving();
          cache->removeObstacle(ref);
        }
      }
      carvingUpToDate = false;
    }
    o.obstacleRefs_.clear();
  }

  static void NoteSeen(NavMeshObstacle& o) {
    o.seenStamp_ = o.transform()->changeStamp();
    o.seenShape_ = o.shape;
    o.seenCenter_ = o.center;
    o.seenSize_ = o.size;
    o.seenRadius_ = o.radius;
    o.seenHeight_ = o.height;
  }

  static bool FieldsEdited(const NavMeshObstacle& o) {
    return o.shape != o.seenShape_ || o.center != o.seenCenter_ || o.size != o.seenSize_ ||
           o.radius != o.seenRadius_ || o.height != o.seenHeight_;
  }

  // Field edits re-cut at once; moves of the transform only past the threshold.
  void SyncObstacle(NavMeshObstacle& o) {
    if (!o.carving) {
      RemoveCarve(o);
      return;
    }
    const bool edited = FieldsEdited(o);
    if (o.carved() && !edited && o.transform()->changeStamp() == o.seenStamp_) return;
    const NavMeshObstacle::Carve now = CarveOf(o);
    if (!o.carved()) {
      AddCarve(o, now);
    } else if (edited || MovedPastThreshold(o, now)) {
      RemoveCarve(o);
      AddCarve(o, now);
    }
    NoteSeen(o);
  }

  void UpdateCarving() {
    if (carvingUpToDate) return;
    dtTileCache* cache = tiles->tileCache();
    bool upToDate = false;
    for (int i = 0; i < kTileRebuildsPerFrame && !upToDate; ++i) cache->update(0.0f, navMesh(), &upToDate);
    carvingUpToDate = upToDate;
  }

  // Mesh life.

  void DropMesh() {
    for (NavMeshAgent* a : agents) Unplaced(*a);
    for (NavMeshObstacle* o : obstacles) o->obstacleRefs_.clear();
    FreeRuntime();
    tiles.reset();
    placed = 0;
    slotsChanged = true;
    // The next mesh's crowd starts small again; it grows as agents are placed.
    crowdCapacity = std::max(kInitialCrowdCapacity, reservedCapacity);
    carvingUpToDate = true;
  }

  bool Install(std::unique_ptr<NavMeshTiles> built) {
    DropMesh();
    tiles = std::move(built);
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(navMesh(), kQueryNodes)) || !InitCrowd()) {
      Log::Error("Navigation: queries or the crowd could not be set up");
      DropMesh();
      return false;
    }
    for (NavMeshObstacle* o : obstacles) SyncObstacle(*o);
    if (!carvingUpToDate) FlushCarving();
    for (NavMeshAgent* a : agents) Place(*a);
    return true;
  }
};

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {}
NavigationWorld::~NavigationWorld() = default;

const NavMeshBuildSettings& NavigationWorld::settings() const { return impl_->settings; }
void NavigationWorld::SetSettings(const NavMeshBuildSettings& settings) { impl_->settings = settings; }

bool NavigationWorld::Build() { return Build(NavMeshGeometry{}); }

bool NavigationWorld::Build(const NavMeshGeometry& extra) {
  NavMeshGeometry geometry;
  geometry.Append(extra);
  for (NavMeshSource* s : impl_->sources) {
    if (!s->AppendTo(geometry)) Log::Warning("Navigation: the mesh of \"" + s->name() + "\" has bad indices; skipped");
  }
  std::string error;
  std::unique_ptr<NavMeshTiles> built = NavMeshTiles::Build(geometry, impl_->settings, error);
  if (!built) {
    Log::Warning("Navigation mesh not built: " + error);
    impl_->DropMesh();
    return false;
  }
  return impl_->Install(std::move(built));
}

void NavigationWorld::Clear() { impl_->DropMesh(); }
bool NavigationWorld::hasMesh() const { return impl_->tiles != nullptr; }
int NavigationWorld::tileCount() const { return impl_->tiles ? impl_->tiles->layerCount() : 0; }
int NavigationWorld::polygonCount() const { return impl_->tiles ? impl_->tiles->polygonCount() : 0; }
int NavigationWorld::placedAgentCount() const { return impl_->placed; }
int NavigationWorld::crowdCapacity() const { return impl_->crowdCapacity; }

void NavigationWorld::ReserveCrowd(int agents) {
  Impl& m = *impl_;
  m.reservedCapacity = std::max(0, agents);
  if (m.crowd && m.crowdCapacity < agents)
    m.GrowCrowd(agents);
  else if (!m.crowd)
    m.crowdCapacity = std::max(kInitialCrowdCapacity, m.reservedCapacity);
}
bool NavigationWorld::carvingUpToDate() const { return impl_->carvingUpToDate; }

bool NavigationWorld::SamplePosition(Vector3 point, float maxDistance, Vector3& out) const {
  if (!impl_->query || !(maxDistance >= 0)) return false;
  const float r = std::max(maxDistance, 1e-3f);
  const float extents[3] = {r, r, r};
  dtPolyRef ref;
  float nearest[3];
  if (!impl_->FindNearest(point, extents, ref, nearest)) return false;
  const Vector3 p = ToVec(nearest);
  if (Vector3::Distance(p, point) > maxDistance) return false;
  out = p;
  return true;
}

bool NavigationWorld::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
  corners.clear();
  Impl& m = *impl_;
  dtPolyRef startRef, endRef;
  float start[3], end[3];
  if (!m.FindNearest(from, kPlaceExtents, startRef, start) || !m.FindNearest(to, kPlaceExtents, endRef, end))
    return false;
  int n = 0;
  const dtStatus st = m.query->findPath(startRef, endRef, start, end, &m.filter, m.path.data(), &n, kMaxQueryPath);
  if (dtStatusFailed(st) || n == 0) return false;
  const bool complete = m.path[n - 1] == endRef && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
  if (!complete) m.query->closestPointOnPoly(m.path[n - 1], end, end, nullptr);
  int count = 0;
  m.query->findStraightPath(start, end, m.path.data(), n, m.straight.data(), nullptr, nullptr, &count, kMaxQueryPath);
  corners.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) corners.push_back(ToVec(&m.straight[i * 3]));
  return complete;
}

bool NavigationWorld::Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) const {
  hit = NavMeshHit{};
  Impl& m = *impl_;
  dtPolyRef startRef;
  float start[3];
  if (!m.FindNearest(from, kPlaceExtents, startRef, start)) return false;
  float end[3];
  ToArr(to, end);
  float t = 0;
  float normal[3] = {0, 0, 0};
  int n = 0;
  m.query->raycast(startRef, start, end, &m.filter, &t, normal, m.path.data(), &n, kMaxQueryPath);
  const Vector3 s = ToVec(start);
  if (t == FLT_MAX) {
    hit.position = to;
    hit.distance = Vector3::Distance(s, to);
    return false;
  }
  hit.position = Vector3::LerpUnclamped(s, to, t);
  hit.normal = ToVec(normal);
  hit.distance = Vector3::Distance(s, hit.position);
  hit.hit = true;
  return true;
}

void NavigationWorld::OnUpdate(float dt) {
  Impl& m = *impl_;
  if (!m.tiles) return;
  for (NavMeshObstacle* o : m.obstacles) m.SyncObstacle(*o);
  m.UpdateCarving();

  // Each pass below works on one agent at a time while its data is at hand;
  // with thousands of agents a pass per step would fetch every agent again.
  bool grows = false;  // some agent is wider than the crowd was set up for
  for (NavMeshAgent* a : m.agents) {
    if (a->crowdIndex_ < 0) {
      if (a->transform_->changeStamp() != a->writtenStamp_) m.Place(*a);
    } else if (a->updatePosition && Impl::TransformMoved(*a)) {
      m.FollowTransform(*a);
    }
    grows |= a->radius > m.crowdRadius;
  }
  if (grows) {
    // Preparing will rebuild the crowd, which re-issues every path: all paths
    // are issued and settled first.
    for (NavMeshAgent* a : m.agents)
      if (a->crowdIndex_ >= 0 && a->requestPending_) m.IssueTarget(*a);
    m.SettlePaths();
    for (NavMeshAgent* a : m.agents)
      if (a->crowdIndex_ >= 0) m.PrepareMotion(*a);
  } else {
    // Issuing, settling and preparing one agent touch no other.
    for (NavMeshAgent* a : m.agents) {
      if (a->crowdIndex_ < 0) continue;
      if (a->requestPending_) m.IssueTarget(*a);
      m.SettlePath(*a);
      m.PrepareMotion(*a);
    }
  }

  if (dt > 0) {
    m.crowd->update(dt, nullptr);
    m.SeparateBodies();
  }

  for (NavMeshAgent* a : m.agents) {
    if (a->crowdIndex_ < 0) continue;
    m.SettlePath(*a);
    m.WriteBack(*a, dt);
  }
}

void NavigationWorld::OnSceneUnloaded() { impl_->DropMesh(); }

void NavigationWorld::AddAgent(NavMeshAgent* agent) {
  Impl& m = *impl_;
  agent->transform_ = agent->transform();
  agent->registryIndex_ = static_cast<int>(m.agents.size());
  m.agents.push_back(agent);
  agent->hasDestination_ = false;
  agent->requestPending_ = false;
  agent->warnedUnplaced_ = false;
  Impl::Unplaced(*agent);
  agent->remaining_ = 0.0f;
  if (m.tiles) m.Place(*agent);
}

void NavigationWorld::RemoveAgent(NavMeshAgent* agent) {
  Impl& m = *impl_;
  const int i = agent->registryIndex_;
  if (i < 0 || i >= static_cast<int>(m.agents.size()) || m.agents[i] != agent) return;
  m.Unplace(*agent);
  m.agents[i] = m.agents.back();
  m.agents[i]->registryIndex_ = i;
  m.agents.pop_back();
  agent->registryIndex_ = -1;
  agent->hasDestination_ = false;
  agent->requestPending_ = false;
  agent->remaining_ = 0.0f;
}

bool NavigationWorld::SetAgentDestination(NavMeshAgent* agent, Vector3 target) {
  Impl& m = *impl_;
  NavMeshAgent& a = *agent;
  if (!m.tiles) return false;
  if (a.crowdIndex_ < 0 && !m.Place(a)) return false;
  if (a.updatePosition && Impl::TransformMoved(a)) {
    m.FollowTransform(a);
    if (a.crowdIndex_ < 0) return false;
  }
  if (a.hasDestination_ && (Vector3::Distance(target, a.requestedDestination_) <= kSameDestination ||
                            Vector3::Distance(target, a.destination_) <= kSameDestination))
    return true;
  dtPolyRef ref;
  float nearest[3];
  if (!m.FindNearest(target, kDestinationExtents, ref, nearest)) return false;
  a.requestedDestination_ = target;
  a.destination_ = ToVec(nearest);
  a.hasDestination_ = true;
  a.requestPending_ = true;
  a.pathValid_ = false;
  a.arrived_ = false;
  a.remaining_ = Mathf::Infinity;
  return true;
}

void NavigationWorld::ResetAgentPath(NavMeshAgent* agent) {
  Impl& m = *impl_;
  NavMeshAgent& a = *agent;
  a.hasDestination_ = false;
  a.requestPending_ = false;
  a.pathValid_ = false;
  a.arrived_ = false;
  a.remaining_ = 0.0f;
  if (a.crowdIndex_ >= 0 && m.crowd) {
    m.crowd->resetMoveTarget(a.crowdIndex_);
    ZeroMotion(*m.crowd->getEditableAgent(a.crowdIndex_));
    a.velocity_ = {};
  }
}

bool NavigationWorld::WarpAgent(NavMeshAgent* agent, Vector3 position) {
  Impl& m = *impl_;
  NavMeshAgent& a = *agent;
  dtPolyRef ref;
  float nearest[3];
  if (!m.tiles || !m.FindNearest(position - Vector3(0, a.baseOffset, 0), kPlaceExtents, ref, nearest)) return false;
  if (a.crowdIndex_ < 0) {
    a.transform_->SetPosition(ToVec(nearest) + Vector3(0, a.baseOffset, 0));
    return m.Place(a);
  }
  if (!m.Teleport(a, ToVec(nearest))) return false;
  Transform* t = a.transform_;
  t->SetPosition(a.nextPosition_);
  a.writtenPosition_ = t->position();
  a.writtenStamp_ = t->changeStamp();
  return true;
}

void NavigationWorld::AddObstacle(NavMeshObstacle* obstacle) {
  Impl& m = *impl_;
  obstacle->registryIndex_ = static_cast<int>(m.obstacles.size());
  m.obstacles.push_back(obstacle);
  obstacle->obstacleRefs_.clear();
  if (m.tiles) m.SyncObstacle(*obstacle);
}

void NavigationWorld::RemoveObstacle(NavMeshObstacle* obstacle) {
  Impl& m = *impl_;
  const int i = obstacle->registryIndex_;
  if (i < 0 || i >= static_cast<int>(m.obstacles.size()) || m.obstacles[i] != obstacle) return;
  m.RemoveCarve(*obstacle);
  m.obstacles[i] = m.obstacles.back();
  m.obstacles[i]->registryIndex_ = i;
  m.obstacles.pop_back();
  obstacle->registryIndex_ = -1;
}

void NavigationWorld::AddSource(NavMeshSource* source) { impl_->sources.push_back(source); }

void NavigationWorld::RemoveSource(NavMeshSource* source) {
  auto& v = impl_->sources;
  auto it = std::find(v.begin(), v.end(), source);
  if (it != v.end()) v.erase(it);
}

}  // namespace fl

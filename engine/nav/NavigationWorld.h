#pragma once
// The navigation module: owns the navigation mesh, the carving obstacles and the
// crowd every NavMeshAgent walks in. Each frame, after the behaviours' Update, it
// re-cuts moved obstacles, follows transforms that code moved, plans new paths,
// steps the crowd by the frame's game time (nothing moves while timeScale is 0)
// and writes positions and turns back to the transforms.
//
// Before a mesh is built agents wait off the mesh; building (again) places every
// enabled agent at the mesh point nearest its transform.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace fl {

class NavMeshAgent;
class NavMeshGeometry;
class NavMeshObstacle;
class NavMeshSource;

// Result of a navigation-mesh ray cast.
struct NavMeshHit {
  Vector3 position;     // where the ray stopped (at the target when nothing was hit)
  Vector3 normal;       // of the edge that stopped it; zero when nothing was hit
  float distance = 0;   // metres from the start to position
  bool hit = false;
};

class NavigationWorld : public EngineModule {
 public:
  NavigationWorld();
  ~NavigationWorld() override;

  // Building. The settings apply to the next Build.
  const NavMeshBuildSettings& settings() const;
  void SetSettings(const NavMeshBuildSettings& settings);
  // Rebuilds from every active, enabled NavMeshSource, plus `extra` when given.
  // False (and no mesh) when there is no walkable geometry or the build fails.
  bool Build();
  bool Build(const NavMeshGeometry& extra);
  void Clear();
  bool hasMesh() const;
  int tileCount() const;     // walkable tile layers
  int polygonCount() const;

  // Queries; all false without a mesh.
  // The mesh point nearest `point`, when it is within maxDistance.
  bool SamplePosition(Vector3 point, float maxDistance, Vector3& out) const;
  // Corner points from `from` to `to` (both snapped to the mesh). True when the
  // path reaches `to`; otherwise the corners lead as close as the mesh allows.
  bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;
  // Walks a straight line over the mesh; true when an edge stops it short of `to`.
  bool Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) const;

  // Crowd and carving state, for tools and tests.
  int placedAgentCount() const;
  int crowdCapacity() const;  // agent slots the crowd is set up for; it doubles when full
  // Sets every crowd up for at least `agents` agents from the start, for code
  // that knows how many are coming; growing later gives the same motion.
  void ReserveCrowd(int agents);
  bool carvingUpToDate() const;

  void OnUpdate(float dt) override;
  void OnSceneUnloaded() override;

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  friend class NavMeshSource;
  struct Impl;

  void AddAgent(NavMeshAgent* agent);
  void RemoveAgent(NavMeshAgent* agent);
  bool SetAgentDestination(NavMeshAgent* agent, Vector3 target);
  void ResetAgentPath(NavMeshAgent* agent);
  bool WarpAgent(NavMeshAgent* agent, Vector3 position);
  void AddObstacle(NavMeshObstacle* obstacle);
  void RemoveObstacle(NavMeshObstacle* obstacle);
  void AddSource(NavMeshSource* source);
  void RemoveSource(NavMeshSource* source);

  std::unique_ptr<Impl> impl_;
};

}  // namespace fl

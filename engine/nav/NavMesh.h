#pragma once
// The navigation mesh of the running engine, as one set of static calls (a thin
// front for NavigationWorld). Typical use: build the level's ground and walls as
// NavMeshSource components, call NavMesh::Build() once, then drive NavMeshAgents.
#include <vector>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavigationWorld.h"

namespace fl {

class NavMeshGeometry;

struct NavMesh {
  static const NavMeshBuildSettings& settings();
  static void SetSettings(const NavMeshBuildSettings& settings);
  static bool Build();
  static bool Build(const NavMeshGeometry& extra);
  static void Clear();
  static bool hasMesh();

  static bool SamplePosition(Vector3 point, float maxDistance, Vector3& out);
  static bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);
  static bool Raycast(Vector3 from, Vector3 to, NavMeshHit& hit);
};

}  // namespace fl

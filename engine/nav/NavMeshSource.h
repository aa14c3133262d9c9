#pragma once
// Marks an object's geometry for the navigation mesh: ground that units walk on,
// or something solid they must go around. Only active, enabled sources count,
// and only when the mesh is (re)built.
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class NavMeshGeometry;

enum class NavMeshSourceShape { Box, Mesh };

class NavMeshSource : public Behaviour {
 public:
  // Ground (true) or blocking (false). Blocking geometry is never walked on, and
  // the walkable area keeps the agent radius away from it.
  bool walkable = true;
  NavMeshSourceShape shape = NavMeshSourceShape::Box;
  // Box, in the object's local space (scaled and turned with it).
  Vector3 center;
  Vector3 size = Vector3::one();
  // Mesh, in local space: three indices per triangle, upward faces clockwise seen
  // from above.
  std::vector<Vector3> vertices;
  std::vector<int> indices;

  // Appends this source's triangles in world space. False (and nothing added)
  // when the mesh indices are malformed.
  bool AppendTo(NavMeshGeometry& geometry) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fl

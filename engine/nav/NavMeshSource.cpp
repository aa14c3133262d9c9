/*
 * Converts a source's box or mesh to world-space triangles with the transform it has at that
 * moment, and keeps the source registered with NavigationWorld while enabled. Only the mesh case
 * can fail.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavigationWorld.h"

namespace fl {

bool NavMeshSource::AppendTo(NavMeshGeometry& geometry) const {
  const Matrix4x4 m = transform()->localToWorldMatrix();
  if (shape == NavMeshSourceShape::Box) {
    geometry.AddBox(m, center, size, walkable);
    return true;
  }
  return geometry.AddMesh(m, vertices, indices, walkable);
}

void NavMeshSource::OnEnable() { Engine::Get().GetModule<NavigationWorld>().AddSource(this); }
void NavMeshSource::OnDisable() { Engine::Get().GetModule<NavigationWorld>().RemoveSource(this); }

}  // namespace fl

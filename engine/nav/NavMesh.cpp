/*
 * Forwards static calls to the NavigationWorld module of the running engine and keeps no state of
 * its own. The module is looked up again on each call, so no reference outlives an engine, and an
 * engine has to exist before these are used.
 */
#include "engine/nav/NavMesh.h"

namespace fl {

namespace {
NavigationWorld& Nav() { return Engine::Get().GetModule<NavigationWorld>(); }
}  // namespace

const NavMeshBuildSettings& NavMesh::settings() { return Nav().settings(); }
void NavMesh::SetSettings(const NavMeshBuildSettings& settings) { Nav().SetSettings(settings); }
bool NavMesh::Build() { return Nav().Build(); }
bool NavMesh::Build(const NavMeshGeometry& extra) { return Nav().Build(extra); }
void NavMesh::Clear() { Nav().Clear(); }
bool NavMesh::hasMesh() { return Nav().hasMesh(); }

bool NavMesh::SamplePosition(Vector3 point, float maxDistance, Vector3& out) {
  return Nav().SamplePosition(point, maxDistance, out);
}
bool NavMesh::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
  return Nav().CalculatePath(from, to, corners);
}
bool NavMesh::Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) { return Nav().Raycast(from, to, hit); }

}  // namespace fl

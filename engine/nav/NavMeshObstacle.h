#pragma once
// Something placed or moved after the navigation mesh was built that agents must
// walk around (a building revealed later, a moved crate). While carving it cuts
// its footprint, widened by the agent radius, out of the mesh; it re-cuts when it
// moves further than carvingMoveThreshold and gives the area back when disabled
// or destroyed. A non-carving obstacle has no effect on agents.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class NavigationWorld;

enum class NavMeshObstacleShape { Box, Cylinder };

class NavMeshObstacle : public Behaviour {
 public:
  NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
  // Local space; scaled with the object. Only the object's turn about y counts.
  Vector3 center;
  Vector3 size = Vector3::one();  // box
  float radius = 0.5f;            // cylinder, scaled by the larger of the x and z scale
  float height = 2.0f;            // cylinder, scaled by the y scale
  bool carving = true;
  // Metres the obstacle (its centre or a corner, when it turns) must move before
  // the mesh is cut again; smaller moves keep the old cut.
  float carvingMoveThreshold = 0.1f;

  // True while its cut is part of the mesh (or queued to be).
  bool carved() const { return !obstacleRefs_.empty(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  // The world-space volume last cut.
  struct Carve {
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vector3 center;       // box centre, or the cylinder's centre
    Vector3 halfExtents;  // box
    float yaw = 0;        // radians about y, box
    float radius = 0;     // cylinder
    float height = 0;     // cylinder
  };

  NavigationWorld* world_ = nullptr;  // set while registered
  int registryIndex_ = -1;
  // Tile cache handles; empty while not carved. Large obstacles are cut as
  // several pieces, each no wider than a tile.
  std::vector<uint32_t> obstacleRefs_;
  uint32_t seenStamp_ = 0;     // transform change stamp when last checked
  Carve carve_;
  // Field values when last checked, to notice edits.
  NavMeshObstacleShape seenShape_ = NavMeshObstacleShape::Box;
  Vector3 seenCenter_;
  Vector3 seenSize_;
  float seenRadius_ = 0;
  float seenHeight_ = 0;
};

}  // namespace fl

#pragma once
// A unit that finds its way over the navigation mesh: give it a destination and
// it walks there along a path, avoiding other agents, moving and turning its
// transform. All agents share one crowd run by NavigationWorld.
//
// Path state:
// - SetDestination with the destination the agent already has (within 0.1 m)
//   keeps the path, so calling it every frame is fine.
// - A new destination makes pathPending() true until the navigation update of
//   the frame (after every Update) has found the path. Meanwhile
//   remainingDistance() is infinite, so "remainingDistance <= stoppingDistance"
//   never holds for a path that does not exist yet; with no destination it is 0.
// - The agent arrives when the path left is at most stoppingDistance (at least
//   0.05 m): it then holds still with zero velocity and keeps its path.
// - Code (or a body) moving the transform moves the agent too, held to the mesh.
// - The transform turns only while the agent moves, so a standing unit keeps the
//   facing code gives it. Stops (isStopped, arrival, ResetPath) are immediate.
#include <cstdint>

#include "engine/core/GameObject.h"

namespace fl {

class NavigationWorld;

// How hard an agent works to steer around other agents.
enum class NavObstacleAvoidance { None, Low, Medium, Good, High };

class NavMeshAgent : public Behaviour {
 public:
  // Movement settings; edits apply at the next navigation update.
  float speed = 3.5f;             // metres per second along the path
  float angularSpeed = 120.0f;    // degrees per second the transform turns while moving
  float acceleration = 8.0f;      // metres per second squared
  float stoppingDistance = 0.0f;  // metres short of the destination where it stops
  bool autoBraking = true;        // with a stopping distance: slow down to stop there
  float radius = 0.5f;            // metres; other agents keep clear of this
  float height = 2.0f;            // metres
  float baseOffset = 0.0f;        // metres from the mesh surface up to the transform
  bool updatePosition = true;     // moves the transform and follows code that moves it
  bool updateRotation = true;     // turns the transform towards its motion
  bool isStopped = false;         // holds still but keeps the path
  NavObstacleAvoidance obstacleAvoidance = NavObstacleAvoidance::Medium;

  // Sends the agent to the point of the mesh nearest `target`. False when the
  // agent is disabled or off the mesh, or nothing walkable is near the target.
  bool SetDestination(Vector3 target);
  // The point on the mesh the agent is heading for (the last one given).
  Vector3 destination() const { return destination_; }
  // Forgets the path; the agent stops where it is.
  void ResetPath();
  // Moves the agent and its transform to the mesh point nearest `position` at
  // once; a destination is kept and planned again from there (pathPending until
  // the next navigation update). False when nothing walkable is near.
  bool Warp(Vector3 position);

  bool pathPending() const { return requestPending_; }
  bool hasPath() const { return pathValid_ && !requestPending_; }
  // Metres left along the path; see the notes above.
  float remainingDistance() const;
  bool isOnNavMesh() const { return onMesh_; }
  // Metres per second, as moved in the last navigation update.
  Vector3 velocity() const { return velocity_; }
  // Where the agent is on the mesh (plus baseOffset); equals the transform's
  // position unless updatePosition is off.
  Vector3 nextPosition() const { return nextPosition_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;

  NavigationWorld* world_ = nullptr;  // set while registered
  Transform* transform_ = nullptr;    // its own, kept at registration for the navigation passes
  int registryIndex_ = -1;
  int crowdIndex_ = -1;  // slot in the crowd; -1 while not placed on the mesh
  bool onMesh_ = false;

  Vector3 requestedDestination_;  // as given to SetDestination
  Vector3 destination_;           // on the mesh
  bool hasDestination_ = false;
  bool requestPending_ = false;  // waiting for the navigation update to plan it
  bool pathValid_ = false;       // the crowd follows a path to the destination
  bool arrived_ = false;         // within stopping distance; holding still
  bool warnedUnplaced_ = false;  // logged a refused SetDestination once
  float remaining_ = 0.0f;       // metres, from the last navigation update

  Vector3 velocity_;
  Vector3 nextPosition_;
  Vector3 writtenPosition_;   // transform position after the agent last placed it
  uint32_t writtenStamp_ = 0; // transform change stamp at that moment

  // Crowd parameters last applied; compared with the fields every update.
  float appliedSpeed_ = -1.0f;
  float appliedRadius_ = -1.0f;
  float appliedHeight_ = -1.0f;
  float appliedAcceleration_ = -1.0f;
  NavObstacleAvoidance appliedAvoidance_ = NavObstacleAvoidance::Medium;
  float appliedRange_ = -1.0f;  // neighbour search range, agent radii
};

}  // namespace fl

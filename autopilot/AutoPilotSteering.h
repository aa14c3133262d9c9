#pragma once
// Turns "walk to this point" into stick axes for the figure: it follows the
// navigation mesh's path round the buildings (a straight line when there is no
// mesh), eases off on the last stretch so it stops on the spot, and steps aside
// when the figure stops making headway (a soldier or a wall in the way).
// Distances are on the ground plane (x, z); the stick's vertical axis is +z.
#include <vector>

#include "engine/core/Math.h"

namespace fl {

class AutoPilotSteering {
 public:
  float arriveDistance = 0.5f;   // the goal counts as reached this close
  float slowDistance = 2.5f;     // full stick beyond this distance of the goal, less inside
  float minimumStick = 0.2f;     // the least push while not yet arrived (above the stick's dead zone)
  float cornerDistance = 1.0f;   // a path corner this close is passed
  float stuckSeconds = 0.8f;     // seconds of game time without headway before stepping aside
  float stuckDistance = 0.4f;    // headway that counts, in that time
  float sidestepSeconds = 0.6f;  // seconds of game time of one step aside
  float replanSeconds = 1.5f;    // the path is asked for again this often

  // A goal within 0.5 of the current one keeps the path; a new one is planned at the next Update.
  void SetGoal(Vector3 goal);
  void Clear();
  bool hasGoal() const { return hasGoal_; }
  Vector3 goal() const { return goal_; }
  bool Arrived(Vector3 position) const;

  // Stick axes (horizontal = +x, vertical = +z) toward the goal from `position`
  // at game time `now`; zero once arrived or without a goal.
  Vector2 Update(Vector3 position, double now);

  int sidesteps() const { return sidesteps_; }                   // steps aside taken so far
  const std::vector<Vector3>& path() const { return corners_; }  // the corners being followed

 private:
  void Replan(Vector3 position, double now);
  void Watch(Vector3 position, double now);

  std::vector<Vector3> corners_;  // ends at the goal; empty until planned
  size_t corner_ = 0;             // the corner walked to now
  Vector3 goal_;
  bool hasGoal_ = false;
  double replanAt_ = -1;    // game time of the next plan; negative: plan at once
  Vector3 watchPosition_;   // where the figure was when headway was last seen
  double watchTime_ = 0;    // and when
  double lastUpdate_ = -1;  // game time of the last Update; a gap restarts the watch
  double sidestepUntil_ = -1;
  Vector2 sidestep_;  // axes of the step aside
  int sidesteps_ = 0;
};

}  // namespace fl

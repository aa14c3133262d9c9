#include "autopilot/AutoPilotSteering.h"

#include "engine/nav/NavMesh.h"

namespace fl {

namespace {

Vector2 Flat(Vector3 v) { return {v.x, v.z}; }

}  // namespace

void AutoPilotSteering::SetGoal(Vector3 goal) {
  if (hasGoal_ && Vector2::Distance(Flat(goal), Flat(goal_)) < 0.5f) {
    goal_ = goal;
    if (!corners_.empty()) corners_.back() = goal;
    return;
  }
  goal_ = goal;
  hasGoal_ = true;
  corners_.clear();
  corner_ = 0;
  replanAt_ = -1;
  lastUpdate_ = -1;
  sidestepUntil_ = -1;
}

void AutoPilotSteering::Clear() {
  hasGoal_ = false;
  corners_.clear();
  corner_ = 0;
  lastUpdate_ = -1;
  sidestepUntil_ = -1;
}

bool AutoPilotSteering::Arrived(Vector3 position) const {
  return hasGoal_ && Vector2::Distance(Flat(position), Flat(goal_)) <= arriveDistance;
}

void AutoPilotSteering::Replan(Vector3 position, double now) {
  replanAt_ = now + replanSeconds;
  corners_.clear();
  corner_ = 0;
  Vector3 from, to;
  if (NavMesh::hasMesh() && NavMesh::SamplePosition(position, 3.0f, from) && NavMesh::SamplePosition(goal_, 3.0f, to))
    NavMesh::CalculatePath(from, to, corners_);
  // The goal itself may lie just off the mesh (a coin by a wall, a pad's centre
  // on a carved edge): the last stretch still heads for it.
  if (corners_.empty() || Vector2::Distance(Flat(corners_.back()), Flat(goal_)) > 0.05f) corners_.push_back(goal_);
}

void AutoPilotSteering::Watch(Vector3 position, double now) {
  watchPosition_ = position;
  watchTime_ = now;
}

Vector2 AutoPilotSteering::Update(Vector3 position, double now) {
  if (!hasGoal_) return {};
  // A pause in steering (standing on a pad, a frozen figure) is not a lack of headway.
  if (lastUpdate_ < 0 || now - lastUpdate_ > 0.25) Watch(position, now);
  lastUpdate_ = now;
  if (Arrived(position)) {
    Watch(position, now);
    return {};
  }
  if (now < sidestepUntil_) return sidestep_;
  if (replanAt_ < 0 || now >= replanAt_ || corners_.empty()) Replan(position, now);

  while (corner_ + 1 < corners_.size() && Vector2::Distance(Flat(position), Flat(corners_[corner_])) < cornerDistance)
    ++corner_;
  const Vector2 toCorner = Flat(corners_[corner_]) - Flat(position);
  const float distance = toCorner.magnitude();
  if (distance < 1e-4f) return {};
  const Vector2 heading = toCorner / distance;

  if (Vector2::Distance(Flat(position), Flat(watchPosition_)) > stuckDistance) {
    Watch(position, now);
  } else if (now - watchTime_ > stuckSeconds) {
    // Blocked: step off to one side, the other side next time, then plan again.
    const float side = (sidesteps_ % 2 == 0) ? 1.0f : -1.0f;
    sidestep_ = Vector2{-heading.y, heading.x} * side;
    ++sidesteps_;
    sidestepUntil_ = now + sidestepSeconds;
    replanAt_ = sidestepUntil_;
    Watch(position, now);
    return sidestep_;
  }

  float push = 1.0f;
  if (corner_ + 1 == corners_.size()) push = Mathf::Clamp(distance / slowDistance, minimumStick, 1.0f);
  return heading * push;
}

}  // namespace fl

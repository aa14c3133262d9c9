#pragma once
// A capsule collider: a cylinder with half-sphere caps along one local axis,
// `height` from end to end (caps included) around `center`.
#include "engine/physics/Collider.h"

namespace fl {

class CapsuleCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  // A height below twice the radius gives a sphere.
  float height() const { return height_; }
  void SetHeight(float h);
  // The axis of the capsule: 0 x, 1 y (the default), 2 z; other values are clamped.
  int direction() const { return direction_; }
  void SetDirection(int axis);

 private:
  ColliderShape Describe() const override;

  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace fl

#pragma once
// A sphere collider around `center` (local space). The radius may change at run
// time; overlaps follow from the next physics step or query.
#include "engine/physics/Collider.h"

namespace fl {

class SphereCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  float radius() const { return radius_; }
  void SetRadius(float r);  // local units; scaled by the largest axis of the transform's scale

 private:
  ColliderShape Describe() const override;

  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace fl

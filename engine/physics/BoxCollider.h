#pragma once
// A box collider: `size` along the local axes around `center` (local space,
// both scaled by the transform).
#include "engine/physics/Collider.h"

namespace fl {

class BoxCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  Vector3 size() const { return size_; }
  void SetSize(Vector3 s);  // full size; negative components count as positive

 private:
  ColliderShape Describe() const override;

  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace fl

#pragma once
// Role of the direct-steering enemy controllers: an enemy zone hands each one its stand position.

namespace fl {

class Transform;

class IEnemy {
 public:
  virtual ~IEnemy() = default;
  virtual void SetInitialDestination(Transform* destination) = 0;
  virtual void OnUnitDead() = 0;
};

}  // namespace fl

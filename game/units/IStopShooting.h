#pragma once
// Role of the direct-steering enemies that can be told to hold their fire.

namespace fl {

class IStopShooting {
 public:
  virtual ~IStopShooting() = default;
  // false drops the current target; the component is enabled to match the argument.
  virtual void StopShooting(bool shootingStatus) = 0;
};

}  // namespace fl

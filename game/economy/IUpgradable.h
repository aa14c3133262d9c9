#pragma once
// Role of a spot that reacts when the soldier level-up spot levels up.

namespace fl {

class IUpgradable {
 public:
  virtual ~IUpgradable() = default;
  virtual void OnUpgrade() = 0;
};

}  // namespace fl

#pragma once
// Role of every spot that takes silver coins one at a time from the figure's
// EnterUpgradeArea (upgrade buildings, the gun building, the armory).

namespace fl {

class GameObject;

class ICoinCollector {
 public:
  virtual ~ICoinCollector() = default;

  // The object a paid coin is re-parented to.
  virtual GameObject* ShareCoinDestination() = 0;
  // Coins still needed.
  virtual int ShareRemainingCoins() = 0;
  // True when no more coins are accepted.
  virtual bool isFull() = 0;
  // One coin has been paid in.
  virtual void CollectCoin() = 0;
  // A payment has finished since the last reset; a running transfer ends on it.
  virtual bool FilledOnce() = 0;
  virtual void ResetFilledOnce() = 0;
};

}  // namespace fl

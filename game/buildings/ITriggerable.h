#pragma once
// Roles a hold-to-activate trigger plays on the component among its parents.

namespace fl {

// Activated once the player has stood in a hold trigger long enough.
class ITriggerable {
 public:
  virtual ~ITriggerable() = default;
  virtual void OnWaitDone() = 0;
};

// Told when the player steps out of a hold trigger (after the trigger's own reset).
class ITriggerExitable {
 public:
  virtual ~ITriggerExitable() = default;
  virtual void PlayerExitedTrigger() = 0;
};

}  // namespace fl

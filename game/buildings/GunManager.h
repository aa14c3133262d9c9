#pragma once
// Hands guns to the figure: raises OnActiatingGun with the bullet count.
#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"

namespace fl {

class GunManager : public Behaviour {
 public:
  static inline Ref<GunManager> instance;
  Callback<int> OnActiatingGun{"OnActiatingGun"};  // bullet count

  void ActivateGun(int bulletNumber) { OnActiatingGun.Invoke(bulletNumber); }

 protected:
  void Awake() override;
};

}  // namespace fl

#pragma once
// Keeps its object alive across scene loads; also carries the once-per-launch flag
// of the update popup.
#include "engine/core/GameObject.h"

namespace fl {

class DND : public Behaviour {
 public:
  static inline Ref<DND> instance;
  bool isUpdatePopupOpen = false;

 protected:
  void Awake() override;
};

}  // namespace fl

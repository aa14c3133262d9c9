#pragma once
// Shows a small "Progress could not be saved" notice while the saved store owes a
// write it could not make (full disk, read-only file), and hides it once one succeeds.
#include "engine/core/GameObject.h"

namespace fl {

class SaveFailedNotice : public Behaviour {
 public:
  Ref<GameObject> notice;  // the notice shown while saving fails; may be empty

  static constexpr const char* kText = "Progress could not be saved";

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show(bool failing);
  bool shown_ = false;
};

}  // namespace fl

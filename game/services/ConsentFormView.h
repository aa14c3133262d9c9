#pragma once
// Draws the consent SDK's form while it asks (a window only: headless, the form
// answers by itself) and passes the player's answer back to the SDK.
#include "engine/core/GameObject.h"

namespace fl {

class ConsentFormView : public Behaviour {
 public:
  Ref<GameObject> form;  // the panel with the Agree and Decline buttons

  void Agree();
  void Decline();

 protected:
  void Update() override;
};

}  // namespace fl

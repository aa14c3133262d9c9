#pragma once
// Opens the "no ad available" popup whenever an ad was asked for and none could play.
#include "engine/core/GameObject.h"

namespace fl {

class MyGameEventsManager;

class NoAdvertisementPopup : public Behaviour {
 public:
  Ref<Transform> popupHolder;  // the popup; hidden until needed

  void ActivatePopup();
  // Subscribes at the end of the frame, once the hub of a fresh scene has registered.
  Routine ConnectEvents();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<MyGameEventsManager> hub_;  // where ActivatePopup is subscribed
  Coroutine connecting_;
};

}  // namespace fl

#pragma once
// Switches the audio source on its own object with the music setting.
#include "engine/core/GameObject.h"

namespace fl {

class MainMenuBackgroundSoundHolder : public Behaviour {
 public:
  void ChangeMusicStatus(bool newStatus);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Subscribe();
  bool subscribed_ = false;
};

}  // namespace fl

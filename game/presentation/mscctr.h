#pragma once
// Music player of the older scenes: a random clip when music is on, un-muted
// whenever the older HUD is not fighting.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace fl {

class AudioClip;
class AudioSource;

class mscctr : public Behaviour {
 public:
  std::vector<std::shared_ptr<AudioClip>> a;
  Ref<AudioSource> source;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine StartMusic();
  Routine Checking();
  Coroutine checking_;
};

}  // namespace fl

#pragma once
// Plays its own audio source once when created, if sound effects are on.
#include "engine/core/GameObject.h"

namespace fl {

class AudioSource;

class GenericSoundPlayer : public Behaviour {
 public:
  Ref<AudioSource> source;

 protected:
  void Awake() override;
};

}  // namespace fl

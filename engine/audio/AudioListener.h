#pragma once
// The ears of the scene (usually on the camera): 3D sources are heard relative to
// its place and facing. Also home of the global master volume and pause switch.
// Without a listener 2D sound still plays, and 3D sound is heard from the origin.
#include "engine/core/Component.h"

namespace fl {

class AudioListener : public Behaviour {
 public:
  // Master volume of everything heard, [0, 1]; applies at once.
  static float volume();
  static void SetVolume(float v);
  // While set, every voice holds where it is (sources still report isPlaying);
  // sounds started meanwhile wait too.
  static bool pause();
  static void SetPause(bool p);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fl

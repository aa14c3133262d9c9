#pragma once
// Plays clips from a game object: one main clip (Play/Stop/Pause, loop) and any
// number of overlapping one-shots. Sound runs in real time: time scale does not
// slow it; the game silences music by muting, not by pausing time.
//
// With playOnAwake (the default) enabling the source or activating its object
// plays its clip; disabling or deactivating stops everything it plays. Changes
// of volume, pitch, mute, loop and distance settings apply at once.
#include <memory>

#include "engine/core/Component.h"

namespace fl {

class AudioClip;
class AudioSystem;

class AudioSource : public Behaviour {
 public:
  // The main clip; may be empty. Setting a different clip stops the main clip.
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip);

  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to [0, 1]
  // Playback rate: 2 is an octave up and twice as fast. Clamped to [0, 3].
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool loop() const { return loop_; }
  void SetLoop(bool l);
  // A muted source keeps playing (and its position keeps moving) at zero volume.
  bool mute() const { return mute_; }
  void SetMute(bool m);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool p) { playOnAwake_ = p; }

  // 0 is plain 2D sound (the default); 1 is fully placed in the world: quieter
  // with distance from the listener beyond minDistance, and panned.
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float b);  // clamped to [0, 1]
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float d);  // world units, > 0; full volume inside it
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d);  // world units; the volume stops falling beyond it

  // Starts the main clip from its beginning (or from a time set while stopped),
  // restarting it when it already plays; also releases a Pause. Does nothing
  // without a clip; a disabled source logs a warning and stays silent.
  void Play();
  // Stops the main clip and every one-shot of this source.
  void Stop();
  // Holds the main clip and the one-shots where they are; UnPause goes on.
  void Pause();
  void UnPause();
  // Plays `clip` once on top of whatever plays, at volume() * volumeScale
  // (scale clamped to [0, 1]). It does not change clip() nor isPlaying().
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

  // True while the main clip plays (not paused, not finished; a muted clip plays).
  bool isPlaying() const;
  // Seconds into the main clip. While it does not play: where the next Play
  // starts (0 unless set).
  float time() const;
  void SetTime(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  void StartMain();
  void Changed();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  bool paused_ = false;     // Pause() is in effect
  float startTime_ = 0.0f;  // where the next Play starts, seconds
  int mainVoice_ = -1;      // AudioSystem voice slot of the main clip; -1 when none
};

}  // namespace fl

/*
 * Drives audio sources through their public calls and checks the outcome on a silent backend,
 * which keeps voices moving in real time without a sound device. Most tests create a source on a
 * fresh object, start it, run frames of 1/60 s and then read one of two things: play records,
 * which tell how a sound was started, or live voices, which tell how it stands now. Voices are
 * found by clip name, so sounds that must be told apart need different names. The audio system and
 * the listener's volume and pause are shared by all sources.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

// A clip of `seconds` at 1 kHz, so lengths are exact in frames.
std::shared_ptr<AudioClip> Clip(std::string name, double seconds) {
  // Rounds the length to the nearest sample, so 0.5 s gives exactly 500. The samples are one
  // constant level, as only lengths matter here.
  return AudioClip::FromFloat(std::move(name), 1000, 1,
                              std::vector<float>(size_t(std::llround(seconds * 1000)), 0.25f));
}

class AudioTest : public test::EngineFixture {
 protected:
  // Asks the audio system on each call instead of keeping a pointer, because a change of backend
  // replaces the object.
  SilentBackend& Silent() {
    SilentBackend* s = AudioSystem::Get().silent();
    if (!s) ADD_FAILURE() << "the silent backend is not in use";
    return *s;
  }
  // A source on its own active object, not playing.
  AudioSource* Source(std::shared_ptr<AudioClip> clip, const char* objectName = "Speaker") {
    GameObject* go = GameObject::Create(objectName);
    auto* s = go->AddComponent<AudioSource>();
    // Cleared before the source has a clip, so that only an explicit call in the test can start a
    // sound. The source belongs to its game object and goes away with it.
    s->SetPlayOnAwake(false);
    s->SetClip(std::move(clip));
    return s;
  }
  // Returns a copy of the voice as it is now, so a test must call this again after each change.
  // When there is no such voice, the test is marked as failed but goes on with a zeroed one.
  SilentVoice Voice(std::string_view clipName) {
    SilentVoice v{};
    EXPECT_TRUE(Silent().FindVoice(clipName, v)) << "no voice of " << clipName;
    return v;
  }
  // The lookup for tests in which a missing voice is the expected result.
  bool HasVoice(std::string_view clipName) {
    SilentVoice v{};
    return Silent().FindVoice(clipName, v);
  }
};

TEST_F(AudioTest, HeadlessEngineUsesTheSilentBackend) {
  EXPECT_EQ(AudioSystem::Get().backendKind(), AudioBackendKind::Silent);
  EXPECT_NE(AudioSystem::Get().silent(), nullptr);
  EXPECT_EQ(AudioSystem::Get().voiceCapacity(), AudioSystem::kMaxVoices);
}

TEST_F(AudioTest, EveryPlayIsRecordedWithVolumeAndPitch) {
  // The label is also the clip name. The scale is used only by one-shots, and the wanted values
  // are those left after clamping.
  struct Case {
    const char* label;
    float volume, pitch, scale;
    bool loop, oneShot, onAwake;
    float wantVolume, wantPitch;
  };
  // A one-shot's volume is the source volume times its scale: 0.5 * 0.5 = 0.25. The scale is
  // clamped before that, so 0.5 with a scale of 3 stays at 0.5. A looping source does not pass its
  // loop on to a one-shot.
  const Case cases[] = {
      {"plain play", 1.0f, 1.0f, 1.0f, false, false, false, 1.0f, 1.0f},
      {"quiet and high", 0.3f, 1.5f, 1.0f, false, false, false, 0.3f, 1.5f},
      {"looping low", 0.8f, 0.5f, 1.0f, true, false, false, 0.8f, 0.5f},
      {"one-shot scaled", 0.5f, 1.2f, 0.5f, false, true, false, 0.25f, 1.2f},
      {"one-shot of a looping source", 1.0f, 1.0f, 1.0f, true, true, false, 1.0f, 1.0f},
      {"volume above 1 is clamped", 4.0f, 1.0f, 1.0f, false, false, false, 1.0f, 1.0f},
      {"pitch above 3 is clamped", 1.0f, 7.0f, 1.0f, false, false, false, 1.0f, 3.0f},
      {"one-shot scale above 1 is clamped", 0.5f, 1.0f, 3.0f, false, true, false, 0.5f, 1.0f},
      {"play on awake", 0.6f, 0.9f, 1.0f, false, false, true, 0.6f, 0.9f},
  };
  // Moves the frame count and the clock on, so that a record which failed to store them would show
  // up in the checks below.
  Step(3);
  for (const Case& c : cases) {
    // Leaves the play of this case as the only record, which the index 0 below relies on.
    Silent().ClearPlays();
    auto clip = Clip(c.label, 1.0);
    GameObject* go = GameObject::Create("Speaker");
    // The source is set up while inactive, so that play on awake starts with the final volume and
    // pitch and not with the defaults.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetPlayOnAwake(c.onAwake);
    s->SetClip(clip);
    s->SetVolume(c.volume);
    s->SetPitch(c.pitch);
    s->SetLoop(c.loop);
    go->SetActive(true);
    if (c.oneShot)
      s->PlayOneShot(clip, c.scale);
    else if (!c.onAwake)
      s->Play();

    ASSERT_EQ(Silent().plays().size(), 1u) << c.label;
    const PlayRecord& r = Silent().plays()[0];
    EXPECT_EQ(r.clipName, c.label);
    EXPECT_FLOAT_EQ(r.volume, c.wantVolume) << c.label;
    EXPECT_FLOAT_EQ(r.pitch, c.wantPitch) << c.label;
    EXPECT_EQ(r.loop, c.loop && !c.oneShot) << c.label;
    EXPECT_EQ(r.oneShot, c.oneShot) << c.label;
    EXPECT_EQ(r.source, s) << c.label;
    // No frame has run since the call, so the record must carry the current frame and time.
    EXPECT_EQ(r.frame, Time::frameCount) << c.label;
    EXPECT_DOUBLE_EQ(r.realTime, Time::realtimeSinceStartup) << c.label;
    // Destroy takes effect at the end of a frame. The step after it clears this source away before
    // the next case begins.
    Destroy(go);
    Step();
  }
}

TEST_F(AudioTest, PlayOnAwakeFollowsActivationAndEnabling) {
  auto music = Clip("MainMenu", 10.0);
  GameObject* root = GameObject::Create("Root");
  GameObject* holder = GameObject::Create("Holder", root->transform());
  // Switched off before the source is added, so that the source has never been active when its
  // clip arrives.
  root->SetActive(false);
  auto* s = holder->AddComponent<AudioSource>();  // default play on awake
  s->SetClip(music);
  s->SetLoop(true);
  Step();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Silent().playCount(), 0);

  root->SetActive(true);  // the parent's activation reaches the source
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(Silent().IsPlaying("MainMenu"));
  EXPECT_EQ(Silent().playCount(), 1);
  Step(30);

  // Deactivation removes the voice and does not merely pause it. After the 30 frames played, the
  // position of 0 further down can only come from a new start.
  root->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(HasVoice("MainMenu"));

  root->SetActive(true);  // starts again from the beginning
  EXPECT_EQ(Silent().playCount(), 2);
  EXPECT_FLOAT_EQ(s->time(), 0.0f);

  s->SetEnabled(false);
  EXPECT_FALSE(Silent().IsPlaying("MainMenu"));
  // Enabling the component counts as an awakening just like activating the object, so this is the
  // third play.
  s->SetEnabled(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(Silent().playCount(), 3);

  // With the flag off, the same disable and enable leaves the source silent and adds no record.
  s->SetPlayOnAwake(false);
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Silent().playCount(), 3);
}

TEST_F(AudioTest, PlayOnAwakeWithoutClipIsSilent) {
  GameObject* go = GameObject::Create("Empty");
  auto* s = go->AddComponent<AudioSource>();
  // Goes through a full activation with play on awake still at its default, so the missing clip is
  // the only thing that keeps it silent.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Silent().playCount(), 0);
}

TEST_F(AudioTest, OneShotsOverlapWithoutTouchingTheMainClip) {
  auto music = Clip("Gameplay", 2.0);
  auto coin = Clip("tag", 0.2);
  AudioSource* s = Source(music);

  s->PlayOneShot(coin);
  EXPECT_EQ(s->clip(), music);
  // isPlaying speaks for the main clip only; a one-shot in progress does not count.
  EXPECT_FALSE(s->isPlaying());

  s->Play();
  s->PlayOneShot(coin);
  s->PlayOneShot(coin, 0.5f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->clip(), music);
  const auto voices = Silent().voices();
  // The main clip and three one-shots, the first of which was started before Play and was not cut
  // off by it.
  ASSERT_EQ(voices.size(), 4u);
  int oneShots = 0;
  for (const SilentVoice& v : voices) oneShots += v.oneShot && v.clipName == "tag";
  EXPECT_EQ(oneShots, 3);

  Step(15);  // 0.25 s: every one-shot is over, the main clip goes on
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(Silent().voices().size(), 1u);
  EXPECT_EQ(Silent().voices()[0].clipName, "Gameplay");
  EXPECT_EQ(AudioSystem::Get().activeVoiceCount(), 1);
}

TEST_F(AudioTest, NonLoopingClipEndsAfterItsLengthInRealTime) {
  // Clips run on real time, so even a time scale of 0 must not stretch or freeze them.
  for (float scale : {1.0f, 0.0f, 0.25f, 3.0f}) {
    Time::timeScale = scale;
    AudioSource* s = Source(Clip("win", 0.5));
    s->Play();
    Step(29);  // 0.483 s
    EXPECT_TRUE(s->isPlaying()) << "time scale " << scale;
    EXPECT_NEAR(s->time(), 29.0f / 60.0f, 1e-4f) << "time scale " << scale;
    Step(2);  // 0.517 s
    EXPECT_FALSE(s->isPlaying()) << "time scale " << scale;
    EXPECT_FALSE(HasVoice("win")) << "time scale " << scale;
    // Removes the source at once, so that a voice named win in the next round can only be the new
    // one.
    DestroyImmediate(s->gameObject());
  }
}

TEST_F(AudioTest, LoopingClipKeepsPlaying) {
  AudioSource* s = Source(Clip("Fight", 0.5));
  s->SetLoop(true);
  s->Play();
  Step(100);  // 1.67 s: more than three times round
  EXPECT_TRUE(s->isPlaying());
  EXPECT_LT(s->time(), 0.5f);
  // 100 frames are 1.667 s, and after three rounds of 0.5 s the position is 0.167.
  EXPECT_NEAR(s->time(), std::fmod(100.0 / 60.0, 0.5), 1e-3);

  s->SetLoop(false);  // finishes the current round, then stops
  // From 0.167, the current round has 0.333 s or 20 frames to go. It is still playing after 10
  // frames and has ended after 35.
  Step(10);
  EXPECT_TRUE(s->isPlaying());
  Step(25);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, MuteKeepsTheVoiceAtZeroVolume) {
  AudioSource* s = Source(Clip("Gameplay", 5.0));
  s->SetVolume(0.7f);
  s->Play();
  Step(6);
  s->SetMute(true);
  SilentVoice v = Voice("Gameplay");
  // The volume stays what the source asked for, while the gain is what would be heard. Muting
  // touches only the gain, so the old level is there again when the mute is lifted.
  EXPECT_TRUE(v.mute);
  EXPECT_FLOAT_EQ(v.gain, 0.0f);
  EXPECT_FLOAT_EQ(v.volume, 0.7f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(Silent().IsPlaying("Gameplay"));

  Step(60);  // a muted voice still moves on
  // Six frames before the mute and 60 during it make 66/60 = 1.1 s.
  EXPECT_NEAR(s->time(), 66.0f / 60.0f, 1e-3f);
  s->SetMute(false);
  EXPECT_FLOAT_EQ(Voice("Gameplay").gain, 0.7f);
}

TEST_F(AudioTest, PitchDecidesWhenAClipEnds) {
  for (float pitch : {0.5f, 1.0f, 2.0f, 3.0f}) {
    AudioSource* s = Source(Clip("up", 0.5));
    s->SetPitch(pitch);
    s->Play();
    // Pitch is the playing speed, so at pitch 2 the 0.5 s clip lasts 0.25 s, or 15 frames. The
    // checks fall one frame before and one frame after the end, at 14 and 16, to stay clear of
    // rounding on the exact frame.
    const double endFrames = 0.5 / pitch * 60.0;
    Step(int(std::floor(endFrames)) - 1);
    EXPECT_TRUE(s->isPlaying()) << "pitch " << pitch;
    Step(2);
    EXPECT_FALSE(s->isPlaying()) << "pitch " << pitch;
    DestroyImmediate(s->gameObject());
  }
}

TEST_F(AudioTest, ChangesWhilePlayingApplyAtOnce) {
  AudioSource* s = Source(Clip("Gameplay", 1.0));
  auto shot = Clip("tagto", 5.0);
  s->Play();
  // The scale given here stays with the voice: when the source volume later drops to 0.4, the
  // voice goes to 0.4 * 0.5 = 0.2.
  s->PlayOneShot(shot, 0.5f);
  Step(30);  // half way through the main clip

  s->SetVolume(0.4f);
  EXPECT_FLOAT_EQ(Voice("Gameplay").volume, 0.4f);
  EXPECT_FLOAT_EQ(Voice("tagto").volume, 0.2f);  // one-shots follow, with their scale
  s->SetPitch(2.0f);
  EXPECT_FLOAT_EQ(Voice("Gameplay").pitch, 2.0f);
  EXPECT_FLOAT_EQ(Voice("tagto").pitch, 2.0f);

  // The remaining half second of clip now lasts a quarter second.
  Step(14);
  // At pitch 2 the remaining 0.5 s takes 15 frames. The clip still plays after 14 and is over
  // after 16.
  EXPECT_TRUE(s->isPlaying());
  Step(2);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(Silent().IsPlaying("tagto"));
  EXPECT_EQ(Silent().playCount(), 2);  // no new plays for the changes
}

TEST_F(AudioTest, PlayRestartsAndStopSilencesEverything) {
  AudioSource* s = Source(Clip("flag", 2.0));
  s->Play();
  Step(30);
  // Starting again replaces the voice of the main clip. The count of one shows that the old voice
  // was not left running beside it.
  s->Play();
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_EQ(AudioSystem::Get().activeVoiceCount(), 1);

  s->PlayOneShot(Clip("win", 1.0));
  // Stop ends the one-shots too and rewinds the source to 0.
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(Silent().voices().empty());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, PauseHoldsAndUnPauseGoesOn) {
  AudioSource* s = Source(Clip("Win", 2.0));
  s->Play();
  s->PlayOneShot(Clip("Whoosh", 2.0));
  Step(30);
  // Pausing holds the main clip and the one-shots alike. The voices stay in the table, marked as
  // paused, although isPlaying is already false.
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(Voice("Win").paused);
  EXPECT_TRUE(Voice("Whoosh").paused);
  Step(60);
  // The 60 frames spent in the pause add nothing to the 30/60 = 0.5 s played before it.
  EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Step(30);
  EXPECT_NEAR(s->time(), 1.0f, 1e-3f);
}

TEST_F(AudioTest, SettingTimeSeeksOrSetsTheNextStart) {
  AudioSource* s = Source(Clip("Lose", 2.0));
  // With nothing playing, the time is kept as the position from which the next Play starts.
  s->SetTime(1.5f);
  EXPECT_FLOAT_EQ(s->time(), 1.5f);
  s->Play();
  EXPECT_FLOAT_EQ(s->time(), 1.5f);
  // From 1.5 the clip has 0.5 s left, and 31 frames are 0.517 s.
  Step(31);  // past the end
  EXPECT_FALSE(s->isPlaying());
  // The chosen start was good for one play only; this one begins at 0 again.
  s->Play();
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  s->SetTime(9.0f);  // clamped to the clip
  EXPECT_FLOAT_EQ(s->time(), 2.0f);
}

TEST_F(AudioTest, NewClipStopsTheOldOne) {
  AudioSource* s = Source(Clip("MainMenu", 5.0));
  s->Play();
  s->SetClip(s->clip());  // the same clip changes nothing
  EXPECT_TRUE(s->isPlaying());
  // A different clip stops the source but does not start by itself, so it needs its own Play.
  s->SetClip(Clip("Gameplay", 5.0));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(HasVoice("MainMenu"));
  s->Play();
  EXPECT_TRUE(Silent().IsPlaying("Gameplay"));
}

TEST_F(AudioTest, DisabledSourceDoesNotPlay) {
  AudioSource* s = Source(Clip("click", 0.1));
  s->SetEnabled(false);
  Log::BeginCapture();
  s->Play();
  s->PlayOneShot(s->clip());
  const auto lines = Log::EndCapture();
  EXPECT_EQ(Silent().playCount(), 0);
  // Play and PlayOneShot are each refused with one warning, and neither leaves a play record.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, LogLevel::Warning);
  EXPECT_NE(lines[0].text.find("disabled audio source"), std::string::npos);
}

TEST_F(AudioTest, DestroyedSourceFallsSilentAtTheEndOfTheFrame) {
  AudioSource* s = Source(Clip("ExplosionNuke", 3.0));
  s->Play();
  s->PlayOneShot(Clip("alarm", 3.0));
  // Destruction waits for the end of the frame, so both voices sound until the step below and then
  // go together.
  Destroy(s->gameObject());
  EXPECT_TRUE(Silent().IsPlaying("ExplosionNuke"));  // still live until the frame ends
  Step();
  EXPECT_TRUE(Silent().voices().empty());
  EXPECT_EQ(AudioSystem::Get().activeVoiceCount(), 0);
}

TEST_F(AudioTest, ListenerVolumeAndPauseAreGlobal) {
  AudioSource* a = Source(Clip("Gameplay", 3.0));
  AudioSource* b = Source(Clip("tag", 3.0));
  a->SetVolume(0.8f);
  a->Play();
  b->SetMute(true);
  b->Play();

  AudioListener::SetVolume(0.5f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
  // The gain is the source volume times the listener volume, 0.8 * 0.5 = 0.4, while the voice's
  // own volume stays at 0.8. For the muted source the gain stays 0 whatever the listener does.
  EXPECT_FLOAT_EQ(Voice("Gameplay").gain, 0.4f);
  EXPECT_FLOAT_EQ(Voice("Gameplay").volume, 0.8f);
  EXPECT_FLOAT_EQ(Voice("tag").gain, 0.0f);
  AudioSource* c = Source(Clip("up", 3.0));
  c->Play();
  EXPECT_FLOAT_EQ(Voice("up").gain, 0.5f);  // new voices too

  Step(30);
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  AudioSource* d = Source(Clip("charge", 3.0));
  // The play is accepted during the global pause and gets a voice, but the voice is held at
  // position 0.
  d->Play();  // waits for the pause to end
  Step(60);
  EXPECT_NEAR(a->time(), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(d->time(), 0.0f);
  // A listener pause does not count as a pause of the source, so isPlaying stays true here
  // although the position stands still.
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(Voice("charge").paused);

  // A source paused on its own stays paused when the listener resumes.
  c->Pause();
  AudioListener::SetPause(false);
  Step(30);
  // Real time spent in the pause is left out. This source has 30 frames before it and 30 after,
  // the one started during the pause has only the last 30, and the one paused on its own keeps its
  // first 30.
  EXPECT_NEAR(a->time(), 1.0f, 1e-3f);
  EXPECT_NEAR(d->time(), 0.5f, 1e-3f);
  EXPECT_NEAR(c->time(), 0.5f, 1e-3f);
  EXPECT_FALSE(c->isPlaying());
}

TEST_F(AudioTest, FullVoiceTableStealsTheOldestOneShot) {
  AudioSource* music = Source(Clip("Fight", 60.0));
  music->Play();
  AudioSource* guns = Source(Clip("shot", 60.0), "Guns");
  // Starts at 1 because the music already holds one voice. A frame between the shots gives each
  // its own age, and the clips are 60 s long so that none ends while the table fills.
  for (int i = 1; i < AudioSystem::kMaxVoices; ++i) {
    guns->PlayOneShot(Clip("shot" + std::to_string(i), 60.0));
    Step();
  }
  EXPECT_EQ(AudioSystem::Get().activeVoiceCount(), AudioSystem::kMaxVoices);

  // The table is full, so a voice must give way. One-shots go before main clips, whatever their
  // age.
  guns->PlayOneShot(Clip("late", 1.0));
  EXPECT_EQ(AudioSystem::Get().activeVoiceCount(), AudioSystem::kMaxVoices);
  EXPECT_FALSE(HasVoice("shot1"));  // the oldest one-shot made room
  EXPECT_TRUE(HasVoice("shot2"));
  EXPECT_TRUE(HasVoice("late"));
  EXPECT_TRUE(music->isPlaying());  // older, but not a one-shot

  // With nothing but main clips, the oldest of them gives way.
  guns->Stop();
  std::vector<AudioSource*> loops;
  // The music and this many new clips are one more than the table holds. The last start therefore
  // pushes out the oldest main clip, the music, and leaves the first of the new ones alone.
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
    loops.push_back(Source(Clip("loop" + std::to_string(i), 60.0)));
    loops.back()->Play();
  }
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(loops.front()->isPlaying());
  EXPECT_EQ(AudioSystem::Get().activeVoiceCount(), AudioSystem::kMaxVoices);
}

TEST_F(AudioTest, SpatialSourcesFadeWithDistanceAndPan) {
  GameObject* ears = GameObject::Create("Camera");
  ears->AddComponent<AudioListener>();
  ears->transform()->SetPosition({0, 0, 0});

  struct Case {
    const char* label;
    float blend;
    Vector3 where;
    float wantGain, wantPan;
  };
  // Between the limits the gain is one over the distance: 0.1 at 10 units and 0.25 at 4. It is
  // full below the minimum distance and stops falling at 500. The blend mixes this with the flat
  // sound: at 0.5 and 4 units, 0.5 * 1 + 0.5 * 0.25 = 0.625, and a pan of -1 is halved to -0.5.
  const Case cases[] = {
      {"2D ignores distance", 0.0f, {0, 0, 10}, 1.0f, 0.0f},
      {"inside min distance", 1.0f, {0, 0, 0.5f}, 1.0f, 0.0f},
      {"ten units ahead", 1.0f, {0, 0, 10}, 0.1f, 0.0f},
      {"to the right", 1.0f, {4, 0, 0}, 0.25f, 1.0f},
      {"to the left, half blended", 0.5f, {-4, 0, 0}, 0.625f, -0.5f},
      {"beyond max distance", 1.0f, {0, 0, 1000}, 1.0f / 500.0f, 0.0f},
  };
  for (const Case& c : cases) {
    AudioSource* s = Source(Clip(c.label, 5.0));
    s->SetSpatialBlend(c.blend);
    s->transform()->SetPosition(c.where);
    s->Play();
    // Read without a frame in between: distance and pan must be right from the moment the sound
    // starts.
    SilentVoice v = Voice(c.label);
    EXPECT_NEAR(v.gain, c.wantGain, 1e-4f) << c.label;
    EXPECT_NEAR(v.pan, c.wantPan, 1e-4f) << c.label;
    DestroyImmediate(s->gameObject());
  }

  // Moving the source or turning the listener is heard on the next frame.
  AudioSource* s = Source(Clip("drone", 5.0));
  s->SetSpatialBlend(1.0f);
  s->transform()->SetPosition({2, 0, 0});
  s->Play();
  EXPECT_NEAR(Voice("drone").pan, 1.0f, 1e-4f);
  ears->transform()->SetRotation(Quaternion::Euler({0, 90, 0}));  // now facing +x: the drone is ahead
  s->transform()->SetPosition({5, 0, 0});
  // Positions are taken up once a frame. At 5 units the gain becomes 1/5 = 0.2, and straight ahead
  // the pan is 0.
  Step();
  EXPECT_NEAR(Voice("drone").gain, 0.2f, 1e-4f);
  EXPECT_NEAR(Voice("drone").pan, 0.0f, 1e-4f);
}

TEST_F(AudioTest, PlaysAreTraced) {
  AudioSource* s = Source(Clip("tag", 0.2));
  s->SetVolume(0.5f);
  s->SetPitch(1.25f);
  Trace::BeginCapture();
  s->Play();
  s->PlayOneShot(Clip("tagto", 0.2), 0.5f);
  const auto lines = Trace::EndCapture();
  ASSERT_EQ(lines.size(), 2u);
  // The two arguments are volume and pitch. The one-shot is traced with its scaled volume, 0.5 *
  // 0.5 = 0.25, and with the pitch of its source.
  EXPECT_NE(lines[0].find("\"kind\":\"sound\",\"name\":\"tag\",\"args\":[0.5,1.25]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"name\":\"tagto\",\"args\":[0.25,1.25]"), std::string::npos) << lines[1];
}

// Plays nothing and cannot open: stands for a machine without a sound device.
class NoDeviceBackend : public SilentBackend {
 public:
  // The text set here is what the audio system is expected to put into its log line.
  bool Open(std::string& error) override {
    error = "no device here";
    return false;
  }
};

TEST_F(AudioTest, BackendThatCannotOpenFallsBackToSilent) {
  AudioSource* s = Source(Clip("MainMenu", 10.0));
  // A sound is under way before the attempt, so that a backend replaced or restarted by mistake
  // would be noticed.
  s->Play();
  Log::BeginCapture();
  // The system takes ownership of the candidate, reports the failed opening by returning false and
  // logs it once.
  EXPECT_FALSE(AudioSystem::Get().UseBackend(std::make_unique<NoDeviceBackend>()));
  const auto lines = Log::EndCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("no device here"), std::string::npos) << lines[0].text;
  EXPECT_EQ(AudioSystem::Get().backendKind(), AudioBackendKind::Silent);
  EXPECT_TRUE(s->isPlaying());  // the silent backend in use was kept
}

TEST_F(AudioTest, VoicesMoveToANewBackend) {
  AudioSource* s = Source(Clip("MainMenu", 10.0));
  s->SetLoop(true);
  s->Play();
  s->PlayOneShot(Clip("Whoosh", 2.0));
  // One second in, both clips still have time to run, so each has a voice that must be moved.
  Step(60);
  // Kept only for comparison with the new pointer, and not used to reach the backend after the
  // change.
  SilentBackend* before = AudioSystem::Get().silent();
  // Asking for the kind already in use still builds a new backend. Position and loop setting have
  // to be carried over, since the new one starts with no voices.
  EXPECT_TRUE(AudioSystem::Get().ForceBackend(AudioBackendKind::Silent));
  SilentBackend* after = AudioSystem::Get().silent();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 1.0f, 1e-3f);
  EXPECT_TRUE(after->IsPlaying("Whoosh"));
  EXPECT_TRUE(Voice("MainMenu").loop);
  Step(30);
  EXPECT_NEAR(s->time(), 1.5f, 1e-3f);
  // Shows that the source now steers the voice in the new backend and not the one it was started
  // in.
  s->Stop();
  EXPECT_FALSE(after->IsPlaying("MainMenu"));
}

TEST_F(AudioTest, MusicKeepsPlayingAcrossFramesUntilReplaced) {
  // The pattern of a music manager: one source per track, stop all, play one.
  std::vector<AudioSource*> tracks;
  for (const char* name : {"MainMenu", "Gameplay", "Fight"}) {
    tracks.push_back(Source(Clip(name, 4.0)));
    tracks.back()->SetLoop(true);
  }
  // Stops every track, including those that never played, so the caller need not know which one is
  // current.
  auto playOnly = [&](int i) {
    for (AudioSource* t : tracks) t->Stop();
    tracks[i]->Play();
  };
  playOnly(0);
  // 300 frames are 5 s, more than the 4 s clip, so the track has gone round once. That does not
  // count as a new play, which is why the count checked below is still 1.
  Step(300);
  EXPECT_TRUE(Silent().IsPlaying("MainMenu"));
  playOnly(2);
  Step();
  EXPECT_FALSE(Silent().IsPlaying("MainMenu"));
  EXPECT_TRUE(Silent().IsPlaying("Fight"));
  EXPECT_EQ(Silent().voices().size(), 1u);
  EXPECT_EQ(Silent().CountPlays("MainMenu"), 1);
  ASSERT_NE(Silent().LastPlay("Fight"), nullptr);
  EXPECT_EQ(Silent().LastPlay("Fight")->source, tracks[2]);
  // A clip that was never played has no last record, and the answer is null.
  EXPECT_EQ(Silent().LastPlay("Win"), nullptr);
}

TEST_F(AudioTest, OldRecordsAreDroppedPastTheLimit) {
  Silent().SetRecordLimit(4);
  AudioSource* s = Source(Clip("tag", 0.1));
  for (int i = 0; i < 5; ++i) s->PlayOneShot(Clip("tag" + std::to_string(i), 0.1));
  // The play count covers dropped records too. Of five plays, tag0 and tag1 are gone from the
  // list, which leaves three.
  EXPECT_EQ(Silent().playCount(), 5);
  ASSERT_EQ(Silent().plays().size(), 3u);  // the oldest half went when the limit was reached
  EXPECT_EQ(Silent().plays().front().clipName, "tag2");
  EXPECT_EQ(Silent().plays().back().clipName, "tag4");
  // Clearing resets the running count as well as the list.
  Silent().ClearPlays();
  EXPECT_EQ(Silent().playCount(), 0);
  EXPECT_TRUE(Silent().plays().empty());
}

}  // namespace
}  // namespace fl

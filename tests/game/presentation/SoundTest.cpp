/*
 * Checks the effect player, the background music player and the event hub working together on one
 * object. A music switch goes through the sound manager, which stores the setting and raises a hub
 * event, and the music player changes its volume in answer. Missile launches and hits reach the
 * music through the same hub. Results are read from the fixture's audio, as play counts, pitch and
 * voice volumes, and from the save keys.
 */
#include <gtest/gtest.h>

#include "tests/game/core/SpineFixture.h"
#include "engine/audio/AudioSource.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/SoundManager.h"

namespace fl::test {
namespace {

class SoundTest : public SpineFixture {
 protected:
  void SetUp() override {
    SpineFixture::SetUp();
    // The managers as the System object carries them, without the state machine.
    GameObject* sys = GameObject::Create("System");
    // The object stays inactive while it is built, so the sound lists below are filled in before
    // either manager wakes.
    sys->SetActive(false);
    hub = sys->AddComponent<MyGameEventsManager>();
    sm = sys->AddComponent<SoundManager>();
    bg = sys->AddComponent<BackgroundSoundManager>();
    sm->sounds = GameSounds().effects();
    bg->backgroundSounds = GameSounds().music();
    sys->SetActive(true);
    Step();
  }
  // Gives -1 for a track that has no voice. A missing track therefore fails the checks for 0 as
  // well as those for a volume above 0.
  float MusicVolume(const std::string& name) {
    SilentVoice v;
    return audio().FindVoice(name, v) ? v.volume : -1.0f;
  }
  MyGameEventsManager* hub = nullptr;
  SoundManager* sm = nullptr;
  BackgroundSoundManager* bg = nullptr;
};

TEST_F(SoundTest, SettingsDefaultOnAndAnyOtherStoredValueIsOff) {
  EXPECT_TRUE(sm->IsSoundOn());
  EXPECT_TRUE(sm->IsMusicOn());
  // Only a stored 1 reads as on. The 2 counts as off, so the first toggle writes 1, and the next
  // two go to 0 and back to 1.
  save::Set(save::kMusic, 2);
  EXPECT_FALSE(sm->IsMusicOn());
  sm->SetMusic();
  EXPECT_EQ(save::Get(save::kMusic), 1);
  sm->SetMusic();
  sm->SetMusic();
  EXPECT_EQ(save::Get(save::kMusic), 1) << "two toggles return to the old value";
  sm->SetSound();
  EXPECT_EQ(save::Get(save::kSound), 0);
  audio().ClearPlays();
  sm->Play("click");
  EXPECT_EQ(audio().CountPlays("click"), 0) << "effects off";
  for (const Sounds& s : sm->sounds) EXPECT_EQ(s.audio->volume(), 0.0f);
}

TEST_F(SoundTest, MusicToggleRaisesTheHubEventWithTheNewState) {
  std::vector<bool> seen;
  int key = 0;
  hub->onMusicStatusChange.Add(&key, [&](bool on) { seen.push_back(on); });
  bg->PlayBackgroundMusic("Gameplay");
  sm->SetMusic();
  EXPECT_EQ(seen, (std::vector<bool>{false}));
  EXPECT_EQ(MusicVolume("Gameplay"), 0.0f) << "the music player follows the event";
  sm->SetMusic();
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_GT(MusicVolume("Gameplay"), 0.0f);
  sm->RefreshMusic();
  EXPECT_EQ(seen.size(), 3u) << "refresh raises even when nothing changed";
}

TEST_F(SoundTest, CoinSoundPitchRisesWhileCoinsComeQuickly) {
  std::vector<float> pitches;
  // Plays 0.2 seconds apart raise the pitch by 0.01 each: 1.00, 1.01, 1.02, 1.03, 1.04.
  for (int i = 0; i < 5; ++i) {
    sm->Play("tag");
    pitches.push_back(audio().LastPlay("tag")->pitch);
    StepSeconds(0.2f);
  }
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(pitches[static_cast<size_t>(i)], 1.0f + 0.01f * i, 1e-4) << i;
  // A gap of 1.5 seconds ends the climb, so the next play is back at 1.0.
  StepSeconds(1.5f);
  sm->Play("tag");
  EXPECT_NEAR(audio().LastPlay("tag")->pitch, 1.0f, 1e-4);
  // Other effects in between do not reset the climb.
  StepSeconds(0.1f);
  sm->Play("click");
  sm->Play("tag");
  EXPECT_NEAR(audio().LastPlay("tag")->pitch, 1.01f, 1e-4);
}

TEST_F(SoundTest, UnknownNames) {
  audio().ClearPlays();
  sm->Play("no such sound");
  EXPECT_EQ(audio().playCount(), 0);
  bg->PlayBackgroundMusic("MainMenu");
  // Capture starts after the valid track, so the single expected line can come only from the
  // unknown name.
  Log::BeginCapture();
  bg->PlayBackgroundMusic("Disco");
  auto lines = Log::EndCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Audio not found, Audio Name: Disco");
  EXPECT_TRUE(audio().IsPlaying("MainMenu")) << "the current track keeps playing";
}

TEST_F(SoundTest, MissileMutesMusicUntilItHitsUnlessMusicWasSwitchedOff) {
  bg->PlayBackgroundMusic("Fight");
  float normal = MusicVolume("Fight");
  ASSERT_GT(normal, 0.0f);
  hub->ActivateMissileLaunch();
  EXPECT_EQ(MusicVolume("Fight"), 0.0f);
  hub->ActivateMissileHit();
  EXPECT_FLOAT_EQ(MusicVolume("Fight"), normal);

  hub->ActivateMissileLaunch();
  // The setting changes between launch and hit, so the hit has to respect the setting and not
  // simply restore the volume from before the launch.
  sm->SetMusic();  // off while the missile flies
  hub->ActivateMissileHit();
  EXPECT_EQ(MusicVolume("Fight"), 0.0f) << "the hit does not bring switched-off music back";
}

TEST_F(SoundTest, TemporaryMuteAndRestore) {
  bg->PlayBackgroundMusic("Gameplay");
  sm->MuteAllSoundsTemporary();
  EXPECT_EQ(MusicVolume("Gameplay"), 0.0f);
  for (const Sounds& s : sm->sounds) EXPECT_EQ(s.audio->volume(), 0.0f);
  sm->UnmuteAllSoundsTemporary();
  EXPECT_GT(MusicVolume("Gameplay"), 0.0f);
  // Each effect returns to the volume in its own list entry, not to one shared level.
  for (const Sounds& s : sm->sounds) EXPECT_FLOAT_EQ(s.audio->volume(), s.volume);
}

TEST_F(SoundTest, EveryNamedEffectAndTrackIsThere) {
  for (const char* n : {"tag", "tagto", "tent", "up", "solid", "flag", "win", "wingame", "ExplosionNuke",
                        "ExplosionNormal", "DroneDestroy", "Firework", "hurt", "lose", "charge", "alarm", "click",
                        "ButtonClick", "Whoosh"}) {
    audio().ClearPlays();
    sm->Play(n);
    EXPECT_EQ(audio().CountPlays(n), 1) << n;
  }
  for (const char* n : {"MainMenu", "Gameplay", "Fight", "FlagMusic", "Win", "Lose"}) {
    bg->PlayBackgroundMusic(n);
    EXPECT_TRUE(audio().IsPlaying(n)) << n;
  }
}

}  // namespace
}  // namespace fl::test

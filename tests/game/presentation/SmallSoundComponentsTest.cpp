/*
 * Checks four small sound components by counting plays per clip name and by reading the state of
 * their audio sources. The tests share one pattern: build an inactive object, add the component,
 * fill in its fields, then activate it, so that it wakes with everything in place. Where a test
 * depends on the sound or music switch, it writes that setting before the activation meant to see
 * it. Step and StepSeconds then move the game on, so that delays and per-frame checks can be
 * pinned down.
 */
#include <gtest/gtest.h>

#include "tests/game/core/SpineFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/SaveKeys.h"
#include "game/presentation/FireworksAudio.h"
#include "game/presentation/GenericSoundPlayer.h"
#include "game/presentation/MainMenuBackgroundSoundHolder.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/mscctr.h"
#include "game/ui/older/UiManager.h"

namespace fl::test {
namespace {

std::shared_ptr<AudioClip> Tone(const std::string& name) {
  // One second of mono at a constant 0.25. The samples are all alike, so tests tell clips apart by
  // name.
  return AudioClip::FromFloat(name, 8000, 1, std::vector<float>(8000, 0.25f));
}

class SmallSoundComponentsTest : public SpineFixture {
 protected:
  // An inactive object with an audio source holding `clip`, to add components to.
  GameObject* SourceObject(const std::string& name, std::shared_ptr<AudioClip> clip, AudioSource** out) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->SetPlayOnAwake(false);
    src->SetClip(std::move(clip));
    src->SetLoop(true);
    *out = src;
    return go;
  }
};

TEST_F(SmallSoundComponentsTest, GenericPlayerPlaysOnceWhenCreatedIfSoundIsOn) {
  for (int soundSetting : {1, 0}) {
    save::Set(save::kSound, soundSetting);
    AudioSource* src = nullptr;
    // The clip name carries the setting, beep1 or beep0, so each pass counts just its own plays
    // and the expected count is the setting itself: one play when on, none when off.
    std::string name = "beep" + std::to_string(soundSetting);
    GameObject* go = SourceObject("player", Tone(name), &src);
    go->AddComponent<GenericSoundPlayer>()->source = src;
    go->SetActive(true);
    EXPECT_EQ(audio().CountPlays(name), soundSetting) << "sound setting " << soundSetting;
  }
}

TEST_F(SmallSoundComponentsTest, OlderMusicPlayerStartsAfterAPauseAndUnmutesOutsideFights) {
  AudioSource* src = nullptr;
  GameObject* go = SourceObject("music", nullptr, &src);
  auto* player = go->AddComponent<mscctr>();
  player->a = {Tone("loop a"), Tone("loop b")};
  player->source = src;
  auto* ui = GameObject::Create("ui")->AddComponent<UiManager>();
  ui->fight = true;
  go->SetActive(true);
  // The clock stands at 0.2 s after this call and at 0.4 s after the next, one on each side of the
  // 0.3 s wait.
  StepSeconds(0.2f);
  EXPECT_FALSE(src->isPlaying()) << "waits 0.3 s";
  StepSeconds(0.2f);
  ASSERT_TRUE(src->isPlaying());
  EXPECT_TRUE(src->clip()->name() == "loop a" || src->clip()->name() == "loop b");
  src->SetMute(true);
  Step(3);
  EXPECT_TRUE(src->mute()) << "fighting: left muted";
  ui->fight = false;
  Step();
  EXPECT_FALSE(src->mute());

  // With music off it stops the source instead.
  save::Set(save::kMusic, 0);
  // Going inactive and active again makes the player begin anew, this time with music off, and the
  // 0.4 s below takes it past its wait.
  go->SetActive(false);
  go->SetActive(true);
  StepSeconds(0.4f);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(SmallSoundComponentsTest, MenuHolderSwitchesItsSourceWithTheMusicSetting) {
  auto* hub = GameObject::Create("hub")->AddComponent<MyGameEventsManager>();
  AudioSource* src = nullptr;
  GameObject* go = SourceObject("menu music", Tone("menu"), &src);
  go->AddComponent<MainMenuBackgroundSoundHolder>();
  go->SetActive(true);
  hub->ActivateMusicStatusChange(false);  // before the end of the frame: not yet subscribed
  EXPECT_TRUE(src->enabled());
  Step();
  hub->ActivateMusicStatusChange(false);
  EXPECT_FALSE(src->enabled());
  hub->ActivateMusicStatusChange(true);
  EXPECT_TRUE(src->enabled());
}

TEST_F(SmallSoundComponentsTest, FireworksPlayWhenTheParticleCountGrows) {
  GameObject* sys = GameObject::Create("System");
  sys->SetActive(false);
  auto* sm = sys->AddComponent<SoundManager>();
  sm->sounds = {Sounds{"Firework", 1.0f, Tone("Firework"), 1.0f, {}}};
  sys->SetActive(true);
  GameObject* go = GameObject::Create("fireworks");
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = false;
  go->AddComponent<FireworksAudio>();
  go->SetActive(true);
  Step(3);
  EXPECT_EQ(audio().CountPlays("Firework"), 0);
  // Ten particles arriving together are one growth and give one play, not ten.
  ps->Emit(10);
  Step();
  EXPECT_EQ(audio().CountPlays("Firework"), 1);
  Step(3);
  EXPECT_EQ(audio().CountPlays("Firework"), 1) << "no growth, no sound";
}

}  // namespace
}  // namespace fl::test

// The sound and music toggles: they show the saved settings and switch them
// through the running sound manager.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/SoundToggles.h"
#include "support/GameFixture.h"
#include "support/GameSounds.h"

namespace fl::test {
namespace {

class SoundTogglesTest : public GameFixture {
 protected:
  // Two toggles with their "off" icons, and the component wired to them; woken at once.
  SoundToggles* MakeToggles() {
    GameObject* root = GameObject::Create("Toggles");
    // Kept inactive until the references are assigned, because the component reads the saved
    // settings into its toggles and icons when it wakes.
    root->SetActive(false);
    auto* toggles = root->AddComponent<SoundToggles>();
    sound = GameObject::Create("Sound Toggle", root->transform())->AddComponent<Toggle>();
    music = GameObject::Create("Music Toggle", root->transform())->AddComponent<Toggle>();
    soundOff = GameObject::Create("Sound Off", sound->transform())->AddComponent<Image>();
    musicOff = GameObject::Create("Music Off", music->transform())->AddComponent<Image>();
    toggles->soundToggle = sound;
    toggles->musicToggle = music;
    toggles->soundOffIcon = soundOff;
    toggles->musicOffIcon = musicOff;
    root->SetActive(true);
    return toggles;
  }
  Toggle* sound = nullptr;
  Toggle* music = nullptr;
  Image* soundOff = nullptr;
  Image* musicOff = nullptr;
};

TEST_F(SoundTogglesTest, ShowTheSavedSettingsBeforeAnyManagerRuns) {
  struct Case {
    int soundSaved, musicSaved;  // -1: never saved
    bool soundOn, musicOn;
  };
  const Case cases[] = {{-1, -1, true, true}, {0, 1, false, true}, {1, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.soundSaved << " " << c.musicSaved);
    // Wiping the store for each case makes -1 mean a key that is really absent, which must read as
    // on. Without it the values of the case before would remain.
    PlayerPrefs::DeleteAll();
    if (c.soundSaved >= 0) PlayerPrefs::SetInt(SoundManager::Sound, c.soundSaved);
    if (c.musicSaved >= 0) PlayerPrefs::SetInt(SoundManager::Music, c.musicSaved);
    // With no manager alive, the toggles can only take their state from the saved settings.
    ASSERT_FALSE(SoundManager::instance);
    MakeToggles();
    EXPECT_EQ(sound->isOn(), c.soundOn);
    EXPECT_EQ(music->isOn(), c.musicOn);
    // The icon shows the opposite of the setting: with sound saved as 0 and music as 1, the sound
    // icon is visible and the music icon is hidden.
    EXPECT_EQ(soundOff->enabled(), !c.soundOn);
    EXPECT_EQ(musicOff->enabled(), !c.musicOn);
  }
}

TEST_F(SoundTogglesTest, PressingFlipsTheSavedSettingThroughTheManager) {
  // The manager gets a frame to start before the toggles exist, since a press changes the setting
  // through it.
  AddGameSoundManager();
  Step();
  MakeToggles();
  ASSERT_TRUE(sound->isOn());
  sound->SetIsOn(false);
  // The default passed to each read is the opposite of the expected value, so a key that was never
  // written fails the check.
  EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::Sound, 1), 0);
  music->SetIsOn(false);
  EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::Music, 1), 0);
  sound->SetIsOn(true);
  EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::Sound, 0), 1);
}

}  // namespace
}  // namespace fl::test

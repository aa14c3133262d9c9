// The settings panel, the vibration switch it drives and the debug labels.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/sdk/Application.h"
#include "engine/sdk/Handheld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameSettings.h"
#include "game/core/SaveKeys.h"
#include "game/ui/DebugSlilderScript.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/VibrationManager.h"
#include "support/GameFixture.h"
#include "support/GameSounds.h"

namespace fl::test {
namespace {

// Checks that the settings panel's icons and the device vibration follow the saved store, and that
// the debug labels format their numbers correctly. MakePanel wires a panel on an inactive object;
// a test then stores its values and activates the panel, which reads them as it is shown. The
// toggles write the new value back and change the icon at once. The sprites belong to the fixture
// and are compared by address.
class SettingsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The name is chosen by comparing addresses, which works because on is declared before off in
    // the same class. Swapping the two members would give the sprites the wrong names.
    for (Sprite* s : {&on[0], &on[1], &on[2], &off[0], &off[1], &off[2]}) s->name = s < &off[0] ? "on" : "off";
  }
  SettingPanel* MakePanel() {
    GameObject* go = GameObject::Create("Settings Panel");
    // Inactive while it is wired, so the panel does not refresh its icons before the images and
    // sprites are set.
    go->SetActive(false);
    auto* p = go->AddComponent<SettingPanel>();
    p->soundImage = GameObject::Create("Sound", go->transform())->AddComponent<Image>();
    p->musicImage = GameObject::Create("Music", go->transform())->AddComponent<Image>();
    p->vibrationImage = GameObject::Create("Vibration", go->transform())->AddComponent<Image>();
    p->soundOn = &on[0];
    p->musicOn = &on[1];
    p->vibrationOn = &on[2];
    p->soundOff = &off[0];
    p->musicOff = &off[1];
    p->vibrationOff = &off[2];
    p->rateUsButton = GameObject::Create("Rate", go->transform());
    return p;
  }
  // In both arrays index 0 is sound, 1 is music and 2 is vibration.
  Sprite on[3], off[3];
};

TEST_F(SettingsTest, VibrationToggleStoresAndShowsTheSetting) {
  GameObject::Create("Vibration")->AddComponent<VibrationManager>();
  SettingPanel* panel = MakePanel();
  panel->gameObject()->SetActive(true);
  EXPECT_EQ(panel->vibrationImage->sprite, &on[2]) << "a fresh install vibrates";
  panel->OnVibration();
  // The default of -1 tells a stored 0 apart from a value that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt(save::kVibration.name, -1), 0);
  EXPECT_EQ(panel->vibrationImage->sprite, &off[2]);
  // The vibration counter is a running total, so the checks compare it with the value taken here
  // instead of with zero.
  const int before = Handheld::vibrations();
  VibrationManager::instance->VibrateDevice();
  EXPECT_EQ(Handheld::vibrations(), before) << "no vibration while off";
  // Only a stored 1 counts as on. Toggling 5 therefore writes 1, as it would from 0. The store is
  // changed behind the panel's back, so SetVibrations is called to redraw the icon.
  PlayerPrefs::SetInt(save::kVibration.name, 5);
  panel->SetVibrations();
  EXPECT_EQ(panel->vibrationImage->sprite, &off[2]) << "5 counts as off";
  panel->OnVibration();
  EXPECT_EQ(PlayerPrefs::GetInt(save::kVibration.name, -1), 1);
  EXPECT_EQ(panel->vibrationImage->sprite, &on[2]);
  VibrationManager::instance->VibrateDevice();
  EXPECT_EQ(Handheld::vibrations(), before + 1);
}

TEST_F(SettingsTest, IconsFollowTheStoreAndTogglesFlipIt) {
  AddGameSoundManager();
  PlayerPrefs::SetInt(save::kMusic.name, 2);
  SettingPanel* panel = MakePanel();
  panel->gameObject()->SetActive(true);
  EXPECT_EQ(panel->soundImage->sprite, &on[0]);
  EXPECT_EQ(panel->musicImage->sprite, &off[1]) << "a stored 2 is off";
  panel->OnMusic();
  EXPECT_EQ(PlayerPrefs::GetInt(save::kMusic.name, -1), 1);
  EXPECT_EQ(panel->musicImage->sprite, &on[1]);
  // The test has stored nothing for sound, which reads as on, so the first toggle writes 0.
  panel->OnSound();
  EXPECT_EQ(PlayerPrefs::GetInt(save::kSound.name, -1), 0);
  EXPECT_EQ(panel->soundImage->sprite, &off[0]);
  // Another part changes the store while the panel is closed: the next showing follows it.
  panel->gameObject()->SetActive(false);
  PlayerPrefs::SetInt(save::kSound.name, 1);
  panel->gameObject()->SetActive(true);
  EXPECT_EQ(panel->soundImage->sprite, &on[0]);
}

TEST_F(SettingsTest, RateButtonHiddenOnceThePlayerRated) {
  SettingPanel* first = MakePanel();
  first->gameObject()->SetActive(true);
  EXPECT_TRUE(first->rateUsButton->activeSelf());
  PlayerPrefs::SetInt(save::kDisableRateUs.name, 1);
  // A new panel is made after the flag is stored, so its first showing has to read the flag.
  SettingPanel* second = MakePanel();
  second->gameObject()->SetActive(true);
  EXPECT_FALSE(second->rateUsButton->activeSelf());
}

TEST_F(SettingsTest, PrivacyPageOpensOnlyWebAddresses) {
  SettingPanel* panel = MakePanel();
  // The address is a global setting, so it is kept here and put back at the end for other tests.
  const std::string saved = GameSettings::privacyPolicyUrl();
  EXPECT_NE(saved.find("/privacy.html"), std::string::npos);
  const size_t before = Application::openedURLs().size();
  GameSettings::SetPrivacyPolicyUrl("file:///etc/passwd");
  panel->PrivacyPolicyButton();
  EXPECT_EQ(Application::openedURLs().size(), before);
  GameSettings::SetPrivacyPolicyUrl("https://maker.example/privacy.html");
  panel->PrivacyPolicyButton();
  // This one is an assert because back() on an empty list would be undefined.
  ASSERT_EQ(Application::openedURLs().size(), before + 1);
  EXPECT_EQ(Application::openedURLs().back(), "https://maker.example/privacy.html");
  GameSettings::SetPrivacyPolicyUrl(saved);
}

TEST_F(SettingsTest, DebugHealthLabelsAddTheTruncatedValue) {
  GameObject* go = GameObject::Create("Label");
  go->AddComponent<Text>();
  auto* label = go->AddComponent<DebugSlilderScript>();
  struct Case {
    UnitTeam team;
    float value;
    const char* text;
  };
  // The value is cut towards zero and then added to fixed bases. For enemies these are 30, 60 and
  // 45, so 2.7 gives 32, 62 and 47, while -2.7 gives 28, 58 and 43; rounding down would give 27.
  // For allies the bases are 15 and 30.
  for (Case c : {Case{UnitTeam::Enemy, 2.7f, "Soldier: 32 Tank: 62 BSoldier: 47"},
                 Case{UnitTeam::Enemy, -2.7f, "Soldier: 28 Tank: 58 BSoldier: 43"},
                 Case{UnitTeam::Ally, 2.7f, "Soldier: 17 Tank: 32"}}) {
    label->team = c.team;
    label->SetText(c.value);
    EXPECT_EQ(label->valueIndicator->text, c.text);
  }
  // A label without a team must say so in its text and in the log, not show numbers for some
  // default side.
  label->team = UnitTeam::None;
  Log::BeginCapture();
  label->SetText(4);
  auto lines = Log::EndCapture();
  EXPECT_EQ(label->valueIndicator->text, "Not Set");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "Team is not set");
}

TEST_F(SettingsTest, ValueLabelsInPlainAndGroupedForm) {
  struct Case {
    double value;
    const char* n2;
  };
  // Rounding comes before grouping, so 999.999 gains a digit and a comma. A negative value that
  // rounds to zero, such as -0.001, loses its sign.
  for (Case c : {Case{1234.5, "1,234.50"}, Case{0, "0.00"}, Case{-1234567.891, "-1,234,567.89"},
                 Case{999.999, "1,000.00"}, Case{12.345678, "12.35"}, Case{-0.001, "0.00"}})
    EXPECT_EQ(FormatN2(c.value), c.n2) << c.value;
  GameObject* go = GameObject::Create("Value");
  go->AddComponent<Text>();
  auto* plain = go->AddComponent<DebugSliderValueIndicator>();
  // The plain label uses the short form: 2.7 shows no float noise, and a whole 3 has no decimals.
  plain->SetText(2.7f);
  EXPECT_EQ(plain->indicatorText->text, "2.7");
  plain->SetText(3);
  EXPECT_EQ(plain->indicatorText->text, "3");
  auto* grouped = GameObject::Create("Grouped")->AddComponent<SliderUpdate>();
  // The grouped updater sits on another object and is pointed at the label used above, so it must
  // write through this field and not to a Text of its own.
  grouped->valueIndicator = go->GetComponent<Text>();
  grouped->ShowValue(1234.5f);
  EXPECT_EQ(grouped->valueIndicator->text, "1,234.50");
}

}  // namespace
}  // namespace fl::test

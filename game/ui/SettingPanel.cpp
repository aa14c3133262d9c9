/*
 * Each toggle handler asks its manager to change the setting and then redraws the icon from what
 * the manager reports, so the icon shows the result and not the request. When the manager is
 * absent the icon is drawn from the saved value and a press changes nothing. Showing the panel
 * redraws the icons and hides the rating button once its disable key is saved.
 */
#include "game/ui/SettingPanel.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/Application.h"
#include "engine/ui/Image.h"
#include "game/core/GameSettings.h"
#include "game/core/SaveKeys.h"
#include "game/presentation/SoundManager.h"
#include "game/services/GameReviewManager.h"
#include "game/ui/VibrationManager.h"

namespace fl {

// Refreshed at every showing, so the icons follow the store when another part changed it.
void SettingPanel::OnEnable() {
  SetSound();
  SetMusic();
  SetVibrations();
  if (GameObject* rate = rateUsButton.get()) rate->SetActive(!save::Has(save::kDisableRateUs));
}

void SettingPanel::OnSound() {
  // The manager's SetSound changes the setting; the panel's own SetSound below only redraws the
  // icon.
  if (SoundManager* sm = SoundManager::instance.get()) sm->SetSound();
  SetSound();
}

void SettingPanel::OnMusic() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->SetMusic();
  SetMusic();
}

void SettingPanel::OnVibration() {
  if (VibrationManager* vm = VibrationManager::instance.get()) vm->SetVibrations();
  SetVibrations();
}

void SettingPanel::SetSound() {
  const SoundManager* sm = SoundManager::instance.get();
  // With no manager the saved value decides, and only exactly 1 counts as on.
  const bool on = sm ? sm->IsSoundOn() : save::Get(save::kSound) == 1;
  if (Image* img = soundImage.get()) img->sprite = on ? soundOn : soundOff;
}

void SettingPanel::SetMusic() {
  const SoundManager* sm = SoundManager::instance.get();
  const bool on = sm ? sm->IsMusicOn() : save::Get(save::kMusic) == 1;
  if (Image* img = musicImage.get()) img->sprite = on ? musicOn : musicOff;
}

void SettingPanel::SetVibrations() {
  const VibrationManager* vm = VibrationManager::instance.get();
  // The default of 1 shows vibration as on until a value has been saved.
  const int on = vm ? vm->IsVibrationOn() : PlayerPrefs::GetInt(VibrationManager::kVibrationKey, 1);
  if (Image* img = vibrationImage.get()) img->sprite = on == 1 ? vibrationOn : vibrationOff;
}

void SettingPanel::RateUsButton() {
  if (GameReviewManager* review = GameReviewManager::instance.get()) review->ShowReviewRequest();
}

void SettingPanel::PrivacyPolicyButton() {
  const std::string& url = GameSettings::privacyPolicyUrl();
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Log::Warning("Privacy policy address is not a web address: " + url);
    return;
  }
  Application::OpenURL(url);
}

}  // namespace fl

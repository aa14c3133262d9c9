/*
 * Advances an unlock bar each time the screen is enabled and unlocks a skin once it is full.
 * OnEnable picks the target skin and adds this showing's share to the saved amount, then either
 * unlocks the skin or saves the new amount and starts SliderEffect. With no skin manager or no
 * skin left to unlock, it moves straight on to the next screen. Target and amount are kept in
 * PlayerPrefs, so progress carries over between showings.
 */
#include "game/meta/PlayerUnlockUI.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/UIManager.h"

namespace fl {

namespace {
// Float sums of 15 % steps land a hair off the decimal value (0.7 as 0.69999999):
// this much is read as reached.
constexpr float kTolerance = 1e-5f;
}  // namespace

int PlayerUnlockUI::NearestSkinToUnlock(const SkinManager& skins) {
  for (int i = 0; i < skins.ShareTotalNumberOfSkins(); ++i)
    if (skins.ShareSkinLockStatus(i) && skins.ShareSkinAvailable(i)) return i;
  return 0;
}

void PlayerUnlockUI::OnEnable() {
  unlockEvent = false;
  SkinManager* skins = SkinManager::instance.get();
  if (!skins) {
    ActivateNextScreen();
    return;
  }
  currentUnlockPlayerIndex = PlayerPrefs::GetInt(UNLOCKINGPLAYER, 1);
  // IsIndex comes first so that the lock and availability queries get a valid index. A saved
  // target can stop being usable between showings, for instance when it was bought in the shop.
  const bool usable = skins->IsIndex(currentUnlockPlayerIndex) && currentUnlockPlayerIndex > 0 &&
                      skins->ShareSkinLockStatus(currentUnlockPlayerIndex) &&
                      skins->ShareSkinAvailable(currentUnlockPlayerIndex);
  if (!usable) {
    if (!skins->IsIndex(currentUnlockPlayerIndex))
      Log::Warning("Stored unlocking skin " + std::to_string(currentUnlockPlayerIndex) +
                   " is outside the skin list; taking the nearest locked skin");
    const int next = NearestSkinToUnlock(*skins);
    // Since 0 means none, the first skin is never a target here.
    if (next == 0) {
      ActivateNextScreen();
      return;
    }
    currentUnlockPlayerIndex = next;
    // Only the target changes; the saved amount is kept, so progress made so far counts for the
    // new skin.
    PlayerPrefs::SetInt(UNLOCKINGPLAYER, next);
  }
  // The dereference relies on the index being in the list: it either passed IsIndex above or came
  // from the loop in NearestSkinToUnlock.
  currentSkin = *skins->ShareSkinClass(currentUnlockPlayerIndex);
  if (const SO_PlayerSkin* d = currentSkin.skinData) {
    if (Image* img = sliderBorder.get()) img->sprite = d->unlockBorder;
    if (Image* img = sliderBackground.get()) img->sprite = d->unlockBackground;
    if (Image* img = sliderFill.get()) img->sprite = d->unlockFill;
  }
  unlockPercentage = PlayerPrefs::GetFloat(EXISTINGUNLOCKAMOUNT, 0) + CalculateUnlockPercentage() / 100.0f;
  // Anything over a full bar is dropped: 0.9 plus 15 percent makes 1.05, and the next skin starts
  // from 0.
  if (unlockPercentage >= 1.0f - kTolerance) {
    unlockPercentage = 0;
    PlayerPrefs::SetFloat(EXISTINGUNLOCKAMOUNT, 0);
    unlockEvent = true;
    skins->UnlockSkin(currentUnlockPlayerIndex);
    if (Image* img = unlockCharacterImage.get())
      img->sprite = currentSkin.skinData ? currentSkin.skinData->unlockFill : nullptr;
    if (GameObject* g = sliderObject.get()) g->SetActive(false);
    if (GameObject* g = unlockObject.get()) g->SetActive(true);
    return;
  }
  if (GameObject* g = unlockObject.get()) g->SetActive(false);
  if (GameObject* g = sliderObject.get()) g->SetActive(true);
  PlayerPrefs::SetFloat(EXISTINGUNLOCKAMOUNT, unlockPercentage);
  tempSliderAmount = 0;
  StartCoroutine(SliderEffect());
}

float PlayerUnlockUI::CalculateUnlockPercentage() const {
  // The limits apply to the counter minus one: a counter of 10 gives 25 percent, 11 to 15 give 20,
  // and 16 or more give 15.
  const int n = save::Get(save::kOlderLevel) - 1;
  if (n < 10) return 25;
  if (n > 14) return 15;
  return 20;
}

Routine PlayerUnlockUI::SliderEffect() {
  // The number stays hidden while the bar moves and appears once the final value is set.
  if (Text* t = unlockPercentageIndicator.get()) t->gameObject()->SetActive(false);
  while (tempSliderAmount < unlockPercentage) {
    tempSliderAmount += Time::deltaTime * sliderSpeed;
    // The smaller value is used so that a long frame cannot push the bar past its target.
    if (Image* fill = sliderFill.get()) fill->fillAmount = std::min(tempSliderAmount, unlockPercentage);
    co_await NextFrame{};
  }
  if (Image* fill = sliderFill.get()) fill->fillAmount = unlockPercentage;
  if (Text* t = unlockPercentageIndicator.get()) {
    // The tolerance is scaled to percent as well: 69.9999 plus 0.001 is floored to 70 instead of
    // 69.
    t->SetText(std::to_string(static_cast<int>(std::floor(unlockPercentage * 100.0f + kTolerance * 100.0f))) + "%");
    t->gameObject()->SetActive(true);
  }
}

void PlayerUnlockUI::ActivateSlider() {
  // After an unlock the amount is back at 0 and the bar panel is hidden, so there is nothing to
  // replay.
  if (unlockEvent) return;
  // Two running routines would both advance tempSliderAmount and double the speed, so the old one
  // is stopped first.
  StopAllCoroutines();
  tempSliderAmount = 0;
  StartCoroutine(SliderEffect());
}

void PlayerUnlockUI::OKButtonFunction() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->Play("ButtonClick");
  ActivateNextScreen();
}

void PlayerUnlockUI::ActivateNextScreen() {
  if (UIManager* ui = UIManager::instance.get()) ui->ActivateScreen(kMapScreen);
  // Runs even without a UIManager, so the screen closes either way.
  gameObject()->SetActive(false);
}

// With both keys gone, the next showing starts from the defaults in OnEnable: skin 1 and an amount
// of 0.
void PlayerUnlockUI::ResetPlayerUnlockingKeys() {
  PlayerPrefs::DeleteKey(UNLOCKINGPLAYER);
  PlayerPrefs::DeleteKey(EXISTINGUNLOCKAMOUNT);
}

}  // namespace fl

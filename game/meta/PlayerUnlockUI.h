#pragma once
// The skin unlock progress screen after a won level: fills a bar for the next
// locked skin by a fixed share each showing and unlocks it (and dresses the
// figure in it) when the bar reaches 100 %.
#include <string_view>

#include "engine/core/GameObject.h"
#include "game/core/SaveKeys.h"
#include "game/meta/SkinManager.h"

namespace fl {

class Image;
class Text;

class PlayerUnlockUI : public Behaviour {
 public:
  Ref<Image> sliderBorder, sliderBackground, sliderFill;  // the fill's fillAmount is the bar
  float sliderSpeed = 1.0f;                               // bar units per second
  Ref<Text> unlockPercentageIndicator;
  Ref<GameObject> sliderObject;  // the bar panel
  Ref<Image> unlockCharacterImage;
  Ref<GameObject> unlockObject;  // shown when this showing unlocked a skin
  static constexpr std::string_view UNLOCKINGPLAYER = save::kUnlockingPlayer.name;
  static constexpr std::string_view EXISTINGUNLOCKAMOUNT = save::kExistingUnlockAmount.name;
  int currentUnlockPlayerIndex = 0;
  PlayerSkinClass currentSkin;  // copy of the entry being filled for
  float unlockPercentage = 0;   // 0..1
  bool unlockEvent = false;     // this showing unlocked a skin
  float tempSliderAmount = 0;   // the animated bar value

  static constexpr int kMapScreen = 1;

  void ActivateNextScreen();
  // The share of a bar one showing adds, in percent: 25, 20 or 15 by the older level counter.
  float CalculateUnlockPercentage() const;
  void ActivateSlider();
  Routine SliderEffect();
  void OKButtonFunction();
  void ResetPlayerUnlocking() { ResetPlayerUnlockingKeys(); }
  // The same without a screen (the debug panel of the menu).
  static void ResetPlayerUnlockingKeys();

 protected:
  void OnEnable() override;

 private:
  // The lowest locked skin that can be had; 0 when none is left. Coming-soon
  // skins are passed over: the bar would dress the figure in a skin the shop refuses.
  static int NearestSkinToUnlock(const SkinManager& skins);
};

}  // namespace fl

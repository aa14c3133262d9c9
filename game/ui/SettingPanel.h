#pragma once
// The settings panel: sound, music and vibration toggles shown as on or off
// icons, a button asking for a store review (hidden once the player has rated)
// and one opening the privacy policy page.
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"

namespace fl {

class Image;

class SettingPanel : public Behaviour {
 public:
  Ref<Image> soundImage, musicImage, vibrationImage;
  const Sprite* soundOn = nullptr;
  const Sprite* soundOff = nullptr;
  const Sprite* musicOn = nullptr;
  const Sprite* musicOff = nullptr;
  const Sprite* vibrationOn = nullptr;
  const Sprite* vibrationOff = nullptr;
  Ref<GameObject> rateUsButton;

  // Each toggle flips the stored setting, then shows what the store holds.
  void OnSound();
  void OnMusic();
  void OnVibration();
  void SetSound();
  void SetMusic();
  void SetVibrations();
  void RateUsButton();
  // Opens the privacy page setting; only an http or https address is opened.
  void PrivacyPolicyButton();

 protected:
  void OnEnable() override;
};

}  // namespace fl

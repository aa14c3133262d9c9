#pragma once
// The skin shop of the main menu: a 3D preview of one skin at a time, its name,
// description and price, and the buy, select and already-selected controls.
#include "engine/core/GameObject.h"

namespace fl {

class Image;
class Text;

class PlayerSkinShop : public Behaviour {
 public:
  Ref<Transform> modelParent;  // the preview model goes under it
  int currentlyShowingSkinIndex = 0;
  Ref<Text> skinName, skinDescription;
  Ref<Transform> priceIndicatorTransform;
  Ref<Text> priceText;
  Ref<GameObject> selectButton, unlockButton, alreadySelectedButton;
  Ref<Image> lockedIcon;
  Ref<Transform> comingSoonIcon;
  Ref<Text> goldText;  // the saved gold, refreshed with the rest; may be empty

  void InitiateShop();
  void RefreshShopUI();
  void NextSkinButton();
  void PrevSkinButton();
  // Buys the shown skin when the saved gold covers its price; it is then worn.
  void UnlockButtonFunction();
  void SelectButtonFunction();

 protected:
  void OnEnable() override;
};

}  // namespace fl

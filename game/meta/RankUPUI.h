#pragma once
// The rank-up panel after a won level: grants the level's points each time it is
// enabled and, on a promotion, shows the old and new badges and the gold reward,
// which the OK button banks. Without a promotion it passes straight to the skin
// progress screen.
#include "engine/core/GameObject.h"

namespace fl {

class Animator;
class Image;
class PlayerRankManager;
class Text;

class RankUPUI : public Behaviour {
 public:
  Ref<Animator> LevelUpAnimator;  // the celebration; enabled to play it
  Ref<Image> oldRankImage, newRankImage;
  Ref<Text> currentRankName, rewardText;
  Ref<PlayerRankManager> playerRankManager;  // fetched when the panel is enabled

  static constexpr int kSkinProgressScreen = 5;

  void OkButtonFunction();
  void PlayWooshSound();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fl

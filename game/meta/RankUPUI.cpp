#include "game/meta/RankUPUI.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/meta/PlayerRankManager.h"
#include "game/meta/SO_Ranks.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/UIManager.h"

namespace fl {

void RankUPUI::OnEnable() {
  playerRankManager = PlayerRankManager::instance;
  PlayerRankManager* manager = playerRankManager.get();
  if (manager) {
    // The stored index has already moved past the level just won.
    const int wonLevel = save::Get(save::kCurrentLevelIndex) - 1;
    manager->IncrementPlayerPoints(manager->CalculateIncrementPoints(wonLevel));
    // At most one rank per won level, however many thresholds the total passes.
    if (manager->IsRankUP() && manager->IsNextRankExist()) {
      manager->IncrementPlayerRank();
      const SO_Ranks* previous = manager->SharePreviousRank();
      const SO_Ranks* current = manager->ShareCurrentRank();
      if (Image* img = oldRankImage.get()) img->sprite = previous ? previous->rankImage : nullptr;
      if (Image* img = newRankImage.get()) img->sprite = current ? current->rankImage : nullptr;
      if (Text* t = rewardText.get()) t->SetText("+" + std::to_string(manager->CalculateLevelUpReward()));
      if (Text* t = currentRankName.get()) t->SetText(current ? current->rankName : std::string());
      if (Animator* a = LevelUpAnimator.get()) a->SetEnabled(true);
      return;
    }
  }
  // No promotion: skip the panel. It hides itself too, or it would stay over the next screen.
  if (UIManager* ui = UIManager::instance.get()) ui->ActivateScreen(kSkinProgressScreen);
  gameObject()->SetActive(false);
}

void RankUPUI::OnDisable() {
  // Off again, so the next promotion replays the celebration from its start.
  if (Animator* a = LevelUpAnimator.get()) a->SetEnabled(false);
}

void RankUPUI::OkButtonFunction() {
  if (UIManager* ui = UIManager::instance.get()) ui->ActivateScreen(kSkinProgressScreen);
  gameObject()->SetActive(false);
  PlayerRankManager* manager = playerRankManager.get();
  GameCurrencyManager* gold = GameCurrencyManager::instance.get();
  if (manager && gold) gold->SaveGoldCoinAmount(gold->LoadCurrencyAmount(0) + manager->CalculateLevelUpReward());
}

void RankUPUI::PlayWooshSound() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->Play("Whoosh");
}

}  // namespace fl

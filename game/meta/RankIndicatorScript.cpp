/*
 * Shows the player's rank from PlayerRankManager in two ways that share one slider. SetSlider runs
 * on each enable, sets the badges and gives the slider a range in points. ActivateSlider changes
 * that range to 0..1, works out the earned share and arms the animation. Update then moves the
 * slider a step per frame until it reaches the share and disarms itself.
 */
#include "game/meta/RankIndicatorScript.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/meta/PlayerRankManager.h"
#include "game/meta/SO_Ranks.h"

namespace fl {

void RankIndicatorScript::OnEnable() { SetSlider(); }

void RankIndicatorScript::SetSlider() {
  PlayerRankManager* manager = PlayerRankManager::instance.get();
  const SO_Ranks* current = manager ? manager->ShareCurrentRank() : nullptr;
  if (!current) return;
  if (Image* img = rankImage.get()) img->sprite = current->rankImage;
  if (Slider* s = rankSlider.get()) s->maxValue = static_cast<float>(current->requiredPoints);
  const SO_Ranks* next = manager->ShareNextRank();
  if (next) {
    if (Image* img = nextRankImage.get()) img->sprite = next->rankImage;
    if (GameObject* g = nextRankObject.get()) g->SetActive(true);
  } else if (GameObject* g = nextRankObject.get()) {
    g->SetActive(false);
  }
}

void RankIndicatorScript::ActivateSlider() {
  PlayerRankManager* manager = PlayerRankManager::instance.get();
  const SO_Ranks* current = manager ? manager->ShareCurrentRank() : nullptr;
  if (!current) return;
  // requiredPoints is above zero by the rule in SO_Ranks, so the divisions below have a valid
  // divisor.
  rankMaxPoints = static_cast<float>(current->requiredPoints);
  rankCurrentPoints = static_cast<float>(manager->CalculateCurrentRankPoints());
  Log::Info("Rank progress " + std::to_string(rankCurrentPoints / rankMaxPoints));
  if (Slider* s = rankSlider.get()) s->maxValue = 1.0f;
  currentRankPercentage = rankCurrentPoints / rankMaxPoints;
  tempRankPoints = 0;
  if (Slider* s = rankSlider.get()) s->SetValueWithoutNotify(0);
  animateSlider = true;
}

void RankIndicatorScript::Update() {
  if (!animateSlider) return;
  if (tempRankPoints < currentRankPercentage) {
    // The step is a share of the target, not of the distance left, so the fill is even: with a
    // target of 0.6, speed 1 and frames of 0.1 s it adds 0.06 a frame. The clamp keeps one long
    // frame from adding more than the whole target.
    tempRankPoints += currentRankPercentage * std::clamp(sliderSpeed * Time::deltaTime, 0.0f, 1.0f);
    if (tempRankPoints < currentRankPercentage) {
      if (Slider* s = rankSlider.get()) s->SetValueWithoutNotify(tempRankPoints);
      return;
    }
  }
  // Also reached at once when the target is 0; setting the exact target removes any overshoot of
  // the last step.
  tempRankPoints = currentRankPercentage;
  if (Slider* s = rankSlider.get()) s->SetValueWithoutNotify(currentRankPercentage);
  animateSlider = false;
}

}  // namespace fl

/*
 * Passes the animation's call on to the rank indicator, doing nothing without holder or script.
 */
#include "game/ui/WinUIScript.h"

#include "game/meta/RankIndicatorScript.h"

namespace fl {

void WinUIScript::ActivateRankSlider() {
  GameObject* holder = rankIndicator.get();
  if (auto* indicator = holder ? holder->GetComponent<RankIndicatorScript>() : nullptr) indicator->ActivateSlider();
}

}  // namespace fl

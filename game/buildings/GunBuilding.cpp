/*
 * Raises the gun hand-out and then restarts the tween on each enable, skipping whichever object is
 * absent.
 */
#include "game/buildings/GunBuilding.h"

#include "engine/tween/TweenPlayer.h"
#include "game/buildings/GunManager.h"

namespace fl {

void GunBuilding::OnEnable() {
  if (GunManager* guns = GunManager::instance.get()) guns->ActivateGun(revealBullets);
  if (TweenPlayer* tween = tweenAnimation.get()) tween->Restart();
}

}  // namespace fl

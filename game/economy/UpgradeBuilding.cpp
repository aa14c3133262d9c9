/*
 * Counts a silver price down coin by coin and swaps the building once it is paid. Coins enter
 * through CollectCoin, which forwards to GotCoin; the last one closes the collector, then calls
 * UnlockNewBuilding.
 */
#include "game/economy/UpgradeBuilding.h"

#include <string>

#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/core/Tags.h"

namespace fl {

void UpgradeBuilding::Start() { RefreshCoinsIndicator(); }

GameObject* UpgradeBuilding::ShareCoinDestination() { return coinDestination ? coinDestination.get() : gameObject(); }

void UpgradeBuilding::RefreshCoinsIndicator() {
  if (numbertag) numbertag->SetText(std::to_string(coinsNeeded));
}

void UpgradeBuilding::GotCoin() {
  if (filledCompletely) return;
  --coinsNeeded;
  RefreshCoinsIndicator();
  if (coinsNeeded > 0) return;
  filledCompletely = true;
  if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(false);
  // Ends the running transfer; unlike filledCompletely, it can be reset.
  filledOnce = true;
  UnlockNewBuilding();
}

void UpgradeBuilding::UnlockNewBuilding() {
  GameObject* current = currentBuilding.get();
  if (upgradedBuilding) {
    // The pose is read before the old building is destroyed; without one, the copy takes this
    // object's own pose.
    const Transform* at = current ? current->transform() : transform();
    GameObject* copy = Instantiate(upgradedBuilding, at->position(), at->rotation());
    if (GameObject* base = GameObject::FindWithTag(tags::kPlayerBaseHolder))
      copy->transform()->SetParent(base->transform(), true);
  }
  // Runs even when no upgraded prefab is set.
  if (current) Destroy(current);
}

}  // namespace fl

/*
 * Keeps a label in step with an armory's box count by subscribing UpdateText() while enabled.
 */
#include "game/buildings/ArmorNumberIndicator.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/buildings/Armory.h"

namespace fl {

void ArmorNumberIndicator::OnEnable() {
  armory_ = GetComponentInParent<Armory>(true);
  if (Armory* armory = armory_.get()) armory->onBoxNumberChanged.Add(this, &ArmorNumberIndicator::UpdateText);
}

void ArmorNumberIndicator::OnDisable() {
  // Uses the armory kept by OnEnable() rather than searching again, so the right one is
  // unsubscribed even after a change of parent.
  if (Armory* armory = armory_.get()) armory->onBoxNumberChanged.Remove(this, &ArmorNumberIndicator::UpdateText);
  armory_ = nullptr;
}

void ArmorNumberIndicator::UpdateText(int newCount, int maxBoxCount) {
  if (Text* label = armorNumberText.get()) label->SetText(std::to_string(newCount) + "/" + std::to_string(maxBoxCount));
}

}  // namespace fl

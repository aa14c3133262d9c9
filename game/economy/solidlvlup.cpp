#include "game/economy/solidlvlup.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/presentation/SoundManager.h"
#include "game/units/MarchLineManager.h"

namespace fl {

// The opening price is perLevel x level + opening while a price set by a level-up
// is perLevel x level + afterLevelUp: with 10, 20 and 30 a fresh game asks 20,
// then 40, 50, 60 ...
void solidlvlup::Awake() {
  if (PlayerPrefs::HasKey(kPriceKey))
    numbercointag = save::Get(save::kLevelUpGoldAmount);
  else
    numbercointag = pricePerLevel * save::Get(save::kSolidLevel) + openingPrice;
  ShowPrice();
}

void solidlvlup::LevelUp() {
  const int level = save::Get(save::kSolidLevel) + 1;
  save::Set(save::kSolidLevel, level);
  numbercointag = pricePerLevel * level + priceAfterLevelUp;
  if (IUpgradable* u = gameObject()->GetComponent<IUpgradable>()) u->OnUpgrade();
  ShowPrice();
  instantobject = true;
  if (MarchLineManager* line = MarchLineManager::instance.get()) line->UpdateWaitPoints();
  StorePrice();
}

void solidlvlup::OnUpgrade() {
  for (Ref<GameObject>& effect : upgradeEffect) {
    if (GameObject* e = effect.get()) e->SetActive(true);
    if (SoundManager* sound = SoundManager::instance.get()) sound->Play("up");
  }
}

void solidlvlup::ShowPrice() {
  if (Text* label = numbertag.get()) label->SetText(std::to_string(numbercointag));
}

void solidlvlup::StorePrice() const { PlayerPrefs::SetInt(kPriceKey, numbercointag); }

}  // namespace fl

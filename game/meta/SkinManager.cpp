#include "game/meta/SkinManager.h"

#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/SaveKeys.h"

namespace fl {

void SkinManager::Awake() {
  if (!ClaimSingleton(instance, this)) return;
  if (!skins.empty()) UnlockSkin(0);
}

void SkinManager::LockSkin(int index) {
  if (index < 0 || index >= static_cast<int>(skins.size()) || !skins[static_cast<size_t>(index)].skinData) return;
  PlayerSkinClass& s = skins[static_cast<size_t>(index)];
  PlayerPrefs::DeleteKey(save::SkinUnlockKey(s.skinData->skinID));
  s.isLocked = true;
}

void SkinManager::UnlockSkin(int index) {
  if (index < 0 || index >= static_cast<int>(skins.size()) || !skins[static_cast<size_t>(index)].skinData) return;
  PlayerSkinClass& s = skins[static_cast<size_t>(index)];
  PlayerPrefs::SetInt(save::SkinUnlockKey(s.skinData->skinID), 1);
  s.isLocked = false;
}

void SkinManager::ResetSkinSaveFile() {
  for (int i = 0; i < static_cast<int>(skins.size()); ++i) LockSkin(i);
  save::Delete(save::kCurrentSkinIndex);
  UnlockSkin(0);
}

}  // namespace fl

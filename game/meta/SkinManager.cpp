/*
 * Keeps two things in step with the saved data: the lock flag of each skin and the selected index.
 * Awake loads both, the changing methods write the store and the run-time copy together, and the
 * getters answer from memory. A getter given an index outside the list returns a neutral value
 * instead of failing.
 */
#include "game/meta/SkinManager.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/SaveKeys.h"

namespace fl {

void PlayerSkinClass::UnlockSkin() {
  if (skinData) PlayerPrefs::SetInt(save::SkinUnlockKey(skinData->skinID), 1);
  isLocked = false;
}

void PlayerSkinClass::LockSkin() {
  if (skinData) PlayerPrefs::DeleteKey(save::SkinUnlockKey(skinData->skinID));
  isLocked = true;
}

void PlayerSkinClass::CheckLockStatus() {
  // The key's presence decides, not its value, which is why LockSkin deletes the key instead of
  // storing 0.
  isLocked = !skinData || !PlayerPrefs::HasKey(save::SkinUnlockKey(skinData->skinID));
}

void SkinManager::Awake() {
  if (!ClaimSingleton(instance, this)) return;
  if (save::Has(save::kCurrentSkinIndex)) {
    const int stored = save::Get(save::kCurrentSkinIndex);
    if (IsIndex(stored)) {
      currentlySelectedSkinIndex = stored;
    } else {
      // A store written with a longer list (or damaged): wear the first skin.
      Log::Warning("Stored skin index " + std::to_string(stored) + " is outside the skin list; using 0");
      // Only the run-time index falls back; the stored one stays until a skin is selected or the
      // save is reset.
      currentlySelectedSkinIndex = 0;
    }
  }
  for (PlayerSkinClass& s : playerSkins) s.CheckLockStatus();
  // Comes after the loop, because on a fresh store the loop marks entry 0 as locked.
  if (!playerSkins.empty()) playerSkins[0].UnlockSkin();
}

void SkinManager::ChangePlayerSkin(int index) {
  if (!IsIndex(index)) return;
  currentlySelectedSkinIndex = index;
  save::Set(save::kCurrentSkinIndex, index);
}

bool SkinManager::ShareSkinLockStatus(int index) const {
  return !IsIndex(index) || playerSkins[static_cast<size_t>(index)].ShareLockStatus();
}

int SkinManager::SharePrice(int index) const {
  const SO_PlayerSkin* d = IsIndex(index) ? playerSkins[static_cast<size_t>(index)].skinData : nullptr;
  return d ? d->price : 0;
}

std::string SkinManager::ShareName(int index) const {
  const SO_PlayerSkin* d = IsIndex(index) ? playerSkins[static_cast<size_t>(index)].skinData : nullptr;
  return d ? d->name : std::string();
}

std::string SkinManager::ShareDescription(int index) const {
  const SO_PlayerSkin* d = IsIndex(index) ? playerSkins[static_cast<size_t>(index)].skinData : nullptr;
  return d ? d->skinDescription : std::string();
}

const Prefab* SkinManager::ShareSkinObject(int index) const {
  const SO_PlayerSkin* d = IsIndex(index) ? playerSkins[static_cast<size_t>(index)].skinData : nullptr;
  return d ? d->SkinObject : nullptr;
}

bool SkinManager::ShareSkinAvailable(int index) const {
  return IsIndex(index) && playerSkins[static_cast<size_t>(index)].IsAvailable();
}

PlayerSkinClass* SkinManager::ShareSkinClass(int index) {
  // The pointer leads into the vector, so it must not be kept across a change of the list's size.
  return IsIndex(index) ? &playerSkins[static_cast<size_t>(index)] : nullptr;
}

void SkinManager::LockSkin(int index) {
  if (PlayerSkinClass* s = ShareSkinClass(index)) s->LockSkin();
}

void SkinManager::UnlockSkin(int index) {
  PlayerSkinClass* s = ShareSkinClass(index);
  if (!s) return;
  s->UnlockSkin();
  // Reads the flag back from the store: an entry without skinData saved no key and so counts as
  // locked again.
  s->CheckLockStatus();
  ChangePlayerSkin(index);
}

int SkinManager::GiveNearestSkinToUnlock() const {
  for (int i = 0; i < static_cast<int>(playerSkins.size()); ++i)
    if (playerSkins[static_cast<size_t>(i)].isLocked) return i;
  // Awake and ResetSkinSaveFile leave entry 0 unlocked, so 0 can stand for nothing left to unlock.
  // With entries 0 and 1 unlocked and 2 locked, the loop returns 2.
  return 0;
}

void SkinManager::ResetSkinSaveFile() {
  for (PlayerSkinClass& s : playerSkins) s.LockSkin();
  save::Delete(save::kCurrentSkinIndex);
  // Has to follow the loop, which deleted the first skin's key along with the others.
  if (!playerSkins.empty()) playerSkins[0].UnlockSkin();
}

}  // namespace fl

#pragma once
// The list of player skins, which are unlocked and which one is selected.
// A skin is unlocked while the key of its id (decimal digits) exists.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "game/core/SaveKeys.h"

namespace fl {

struct Prefab;

// One player skin. Its asset name is the shop's display name.
struct SO_PlayerSkin : Asset {
  int skinID = 0;        // its decimal text is the skin's unlock key; unique in a list
  std::string skinName;  // not shown
  std::string skinDescription;
  int price = 0;  // gold
  // The skin's model: its root carries an Animator (whose model the figure adopts)
  // and a PlayerSkin with the gun holder.
  const Prefab* SkinObject = nullptr;
  bool isAvailable = true;  // false: coming soon, neither bought nor selected
  // The unlock bar's pictures; unlockFill also shows the unlocked character. May be empty.
  const Sprite* unlockBackground = nullptr;
  const Sprite* unlockFill = nullptr;
  const Sprite* unlockBorder = nullptr;
};

// An entry of the skin list with its run-time lock state.
struct PlayerSkinClass {
  const SO_PlayerSkin* skinData = nullptr;
  bool isLocked = true;  // run-time copy of the saved state

  void UnlockSkin();
  void LockSkin();
  void CheckLockStatus();
  bool IsAvailable() const { return skinData && skinData->isAvailable; }
  bool ShareLockStatus() const { return isLocked; }
};

class SkinManager : public Behaviour {
 public:
  static inline Ref<SkinManager> instance;

  std::vector<PlayerSkinClass> playerSkins;  // index = skin index; entry 0 is never locked
  // Always a position in playerSkins (0 when the stored one is outside the list).
  int currentlySelectedSkinIndex = 0;

  void ChangePlayerSkin(int index);
  int ShareCurrentSkinIndex() const { return currentlySelectedSkinIndex; }
  bool ShareSkinLockStatus(int index) const;  // true (locked) for an index outside the list
  int SharePrice(int index) const;
  std::string ShareName(int index) const;
  std::string ShareDescription(int index) const;
  const Prefab* ShareSkinObject(int index) const;
  int ShareTotalNumberOfSkins() const { return static_cast<int>(playerSkins.size()); }
  bool ShareSkinAvailable(int index) const;
  PlayerSkinClass* ShareSkinClass(int index);

  void LockSkin(int index);
  // Unlocks and selects: a newly unlocked skin is always worn at once.
  void UnlockSkin(int index);
  // The lowest locked index, or 0 when every skin is unlocked.
  int GiveNearestSkinToUnlock() const;
  // Locks every skin, forgets the selected one and unlocks the first skin again.
  void ResetSkinSaveFile();

  bool IsIndex(int index) const { return index >= 0 && index < static_cast<int>(playerSkins.size()); }

 protected:
  void Awake() override;
};

}  // namespace fl

#pragma once
// The list of player skins, which are unlocked and which one is selected.
// A skin is unlocked while the key of its id (decimal digits) exists.
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"

namespace fl {

struct Prefab;

// One player skin.
struct SO_PlayerSkin : Asset {
  int skinID = 0;
  std::string skinName;
  std::string skinDescription;
  int price = 0;
  const Prefab* SkinObject = nullptr;
  bool isAvailable = true;
};

// An entry of the skin list with its run-time lock state.
struct PlayerSkinClass {
  const SO_PlayerSkin* skinData = nullptr;
  bool isLocked = true;
};

class SkinManager : public Behaviour {
 public:
  static inline Ref<SkinManager> instance;

  std::vector<PlayerSkinClass> skins;

  void LockSkin(int index);
  void UnlockSkin(int index);
  // Locks every skin, forgets the selected one and unlocks the first skin again.
  void ResetSkinSaveFile();

 protected:
  void Awake() override;
};

}  // namespace fl

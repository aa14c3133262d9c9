/*
 * Polls the space key each frame and spawns an unrotated coin.
 */
#include "game/economy/SpawnGoldCoinAtPlayerPos.h"

#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/core/GameSettings.h"

namespace fl {

void SpawnGoldCoinAtPlayerPos::Update() {
  if (!goldCoinObject || !GameSettings::devMode()) return;
  // GetKeyDown reports only the frame the press begins, so holding the key yields one coin.
  if (Input::GetKeyDown(KeyCode::Space)) Instantiate(goldCoinObject, transform()->position(), Quaternion::identity());
}

}  // namespace fl

/*
 * Shows or hides a state's blue image by a saved key; Awake has to take the object's name first,
 * because the key is built from it.
 */
#include "game/meta/MapsStateScript.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "game/core/SaveKeys.h"

namespace fl {

void MapsStateScript::Awake() {
  stateName = gameObject()->name();
  CheckIfUnlocked();
}

void MapsStateScript::CheckIfUnlocked() {
  // Only the key's presence counts, not its value.
  if (Image* blue = blueState.get()) blue->gameObject()->SetActive(PlayerPrefs::HasKey(save::MapStateKey(stateName)));
  if (Image* white = whiteState.get()) white->gameObject()->SetActive(false);
}

}  // namespace fl

/*
 * Asks PlayerPrefs each frame whether saving is failing, and touches the notice only when the
 * answer changes.
 */
#include "game/ui/SaveFailedNotice.h"

#include "engine/prefs/PlayerPrefs.h"

namespace fl {

void SaveFailedNotice::Start() {
  shown_ = !PlayerPrefs::saveFailing();  // forces the first Show to act
  // !shown_ is the state just read, so the notice is set to match it whatever the scene left
  // active.
  Show(!shown_);
}

void SaveFailedNotice::Update() { Show(PlayerPrefs::saveFailing()); }

void SaveFailedNotice::Show(bool failing) {
  if (failing == shown_) return;
  shown_ = failing;
  if (GameObject* go = notice.get()) go->SetActive(failing);
}

}  // namespace fl

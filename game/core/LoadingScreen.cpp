/*
 * Loads the gameplay scene in the background while showing a percentage, then activates it as a
 * separate step. One instance survives scene loads together with its parent.
 */
#include "game/core/LoadingScreen.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Text.h"
#include "game/core/SceneNames.h"

namespace fl {

void LoadingScreen::Awake() {
  if (!ClaimSingleton(Instance, this, SingletonDuplicate::DestroyParent, SingletonKeepAlive::Parent)) return;
  if (GameObject* ui = Loading_UI.get()) ui->SetActive(false);
}

Routine LoadingScreen::Load_Scene() {
  loadHandle = SceneManager::LoadSceneAsyncByAddress(scenes::kGameplayAddress, false, 100);
  // The local copy keeps this operation alive and the loop tied to it, even if loadHandle is
  // replaced during the wait.
  std::shared_ptr<AsyncOperation> handle = loadHandle;
  if (GameObject* ui = Loading_UI.get()) ui->SetActive(true);
  while (handle->status() == AsyncOperation::Status::None) {
    if (Text* t = Progress_Txt.get()) {
      char buf[32];
      // Whole percent, halves rounded away from zero: 12.5 shows as 13.
      std::snprintf(buf, sizeof buf, "Loading %.0f%%", std::round(handle->progress() * 100.0f));
      t->SetText(buf);
    }
    co_await WaitForEndOfFrame{};
  }
  // Hidden before the status check, so a failed load also removes the panel.
  if (GameObject* ui = Loading_UI.get()) ui->SetActive(false);
  if (handle->status() == AsyncOperation::Status::Failed) co_return;
  std::shared_ptr<AsyncOperation> activation = SceneManager::ActivateAsync(handle);
  co_await *activation;
}

}  // namespace fl

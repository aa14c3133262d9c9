#include "game/presentation/MainMenuBackgroundSoundHolder.h"

#include "engine/audio/AudioSource.h"
#include "game/core/MyGameEventsManager.h"

namespace fl {

void MainMenuBackgroundSoundHolder::OnEnable() { StartCoroutine(Subscribe()); }

Routine MainMenuBackgroundSoundHolder::Subscribe() {
  co_await WaitForEndOfFrame{};
  // Disabling the component alone leaves this routine running: a holder switched off
  // meanwhile, or switched off and on again (a second routine), must not subscribe twice.
  if (!isActiveAndEnabled() || subscribed_) co_return;
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) {
    hub->onMusicStatusChange.Add(this, &MainMenuBackgroundSoundHolder::ChangeMusicStatus);
    subscribed_ = true;
  }
}

void MainMenuBackgroundSoundHolder::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get())
    hub->onMusicStatusChange.Remove(this, &MainMenuBackgroundSoundHolder::ChangeMusicStatus);
}

void MainMenuBackgroundSoundHolder::ChangeMusicStatus(bool newStatus) {
  if (AudioSource* src = GetComponent<AudioSource>()) src->SetEnabled(newStatus);
}

}  // namespace fl

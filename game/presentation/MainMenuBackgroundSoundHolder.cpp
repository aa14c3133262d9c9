#include "game/presentation/MainMenuBackgroundSoundHolder.h"

#include "engine/audio/AudioSource.h"
#include "game/core/MyGameEventsManager.h"

namespace fl {

void MainMenuBackgroundSoundHolder::OnEnable() { StartCoroutine(Subscribe()); }

Routine MainMenuBackgroundSoundHolder::Subscribe() {
  co_await WaitForEndOfFrame{};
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

#include "game/presentation/mscctr.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/SaveKeys.h"
#include "game/ui/older/UiManager.h"

namespace fl {

void mscctr::OnEnable() { StartCoroutine(StartMusic()); }

// Stops the checking routine, and a start still waiting: switching the component off
// alone would leave both running, and a later enable would start a second checker.
void mscctr::OnDisable() {
  StopAllCoroutines();
  checking_ = {};
}

Routine mscctr::StartMusic() {
  co_await WaitForSeconds{0.3f};
  AudioSource* src = source.get();
  if (!src) co_return;
  if (save::Get(save::kMusic) == 1) {
    if (!a.empty()) src->SetClip(a[static_cast<size_t>(Random::Range(0, static_cast<int>(a.size())))]);
    src->Play();
    checking_ = StartCoroutine(Checking());
  } else {
    src->Stop();
  }
}

Routine mscctr::Checking() {
  for (;;) {
    UiManager* ui = UiManager::instance.get();
    if (ui && !ui->fight)
      if (AudioSource* src = source.get()) src->SetMute(false);
    co_await NextFrame{};
  }
}

}  // namespace fl

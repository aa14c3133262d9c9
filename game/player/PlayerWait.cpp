/*
 * Counts game time down once per frame and raises `waitingDone`, which stays set until the next
 * activation or reset; activating during a wait starts it over.
 */
#include "game/player/PlayerWait.h"

#include "engine/core/Time.h"

namespace fl {

void PlayerWait::ActivateWait() {
  tempWaitTime = waitTime;
  startWaiting = true;
  waitingDone = false;
}

void PlayerWait::ResetWait() {
  startWaiting = false;
  waitingDone = false;
}

void PlayerWait::Update() {
  if (!startWaiting) return;
  tempWaitTime -= Time::deltaTime;
  if (tempWaitTime <= 0) {
    startWaiting = false;
    waitingDone = true;
  }
}

}  // namespace fl

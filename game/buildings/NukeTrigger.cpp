/*
 * Turns trigger callbacks from the player's collider into a timed hold. Enter and exit both zero
 * the timer and re-arm the one-shot flag, stay adds one physics step per call and calls the
 * parent's handler when the time is up, and the ring image follows the progress. The storage
 * variant adds only a notice on exit, sent through the hook that runs after the reset.
 */
#include "game/buildings/NukeTrigger.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/buildings/ITriggerable.h"
#include "game/core/Tags.h"

namespace fl {

bool NukeTrigger::IsPlayer(const Collider* other) {
  return other && other->gameObject() && other->gameObject()->CompareTag(tags::kPlayer);
}

void NukeTrigger::ShowFill(bool shown, float amount) {
  Image* fill = fillImage.get();
  if (!fill) return;
  fill->fillAmount = amount;
  fill->gameObject()->SetActive(shown);
}

// The ring shows only while someone holds.
void NukeTrigger::Awake() { ShowFill(false, 0.0f); }

void NukeTrigger::OnTriggerEnter(Collider* other) {
  if (!IsPlayer(other)) return;
  tempWaitTime = 0.0f;
  triggeredOnce = false;
  ShowFill(true, 0.0f);
}

void NukeTrigger::OnTriggerStay(Collider* other) {
  if (!IsPlayer(other)) return;
  tempWaitTime += Time::fixedDeltaTime;
  if (triggeredOnce) return;
  if (Image* fill = fillImage.get()) fill->fillAmount = waitTime > 0.0f ? tempWaitTime / waitTime : 1.0f;
  // Strictly greater, yet a waitTime of 0 still fires on the first stay step, because the timer
  // has already grown by one step.
  if (tempWaitTime > waitTime) {
    triggeredOnce = true;
    ShowFill(false, 0.0f);
    if (auto* target = GetComponentInParent<ITriggerable>()) target->OnWaitDone();
  }
}

void NukeTrigger::OnTriggerExit(Collider* other) {
  if (!IsPlayer(other)) return;
  tempWaitTime = 0.0f;
  triggeredOnce = false;
  ShowFill(false, 0.0f);
  AfterPlayerExit();
}

void StorageBoxTrigger::AfterPlayerExit() {
  if (auto* target = GetComponentInParent<ITriggerExitable>()) target->PlayerExitedTrigger();
}

}  // namespace fl

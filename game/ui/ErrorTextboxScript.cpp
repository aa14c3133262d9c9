/*
 * Writes each message raised by the hub's onErrorInGDPR into the Text on the same object,
 * listening only between enable and disable.
 */
#include "game/ui/ErrorTextboxScript.h"

#include "engine/ui/Text.h"
#include "game/core/MyGameEventsManager.h"

namespace fl {

void ErrorTextboxScript::OnEnable() {
  errorText = GetComponent<Text>();
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) {
    hub->onErrorInGDPR.Add(this, &ErrorTextboxScript::ShowMessage);
    hub_ = hub;
  }
}

void ErrorTextboxScript::OnDisable() {
  // Removed from the hub subscribed to, not from whatever instance holds by now.
  if (MyGameEventsManager* hub = hub_.get()) hub->onErrorInGDPR.Remove(this, &ErrorTextboxScript::ShowMessage);
  hub_ = nullptr;
}

void ErrorTextboxScript::ShowMessage(std::string messageString) {
  if (errorText) errorText->SetText(messageString);
}

}  // namespace fl

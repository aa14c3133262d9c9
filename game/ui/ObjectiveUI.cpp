/*
 * Holds separate HUD pieces that do not call each other. The objective banner and the army-ready
 * popup each subscribe to the events hub at the end of the frame after being enabled, and on
 * disable unsubscribe from the hub they remembered. Events both show and hide the banner, but only
 * show the popup. The state indicator uses no events and swaps its image's colour from Update by
 * game time.
 */
#include "game/ui/ObjectiveUI.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/MyGameEventsManager.h"

namespace fl {

void ObjectiveUI::OnEnable() { connecting_ = StartCoroutine(ConnectEvents()); }

Routine ObjectiveUI::ConnectEvents() {
  // An objective raised before this wait ends is not shown, since nothing here asks for the
  // current one afterwards.
  co_await WaitForEndOfFrame{};
  connecting_ = {};
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) {
    hub->onObjectiveChanged.Add(this, &ObjectiveUI::ActivateObjectiveText);
    hub->onObjectiveDeativation.Add(this, &ObjectiveUI::DeactivateObjectiveText);
    hub_ = hub;
  }
}

void ObjectiveUI::OnDisable() {
  if (connecting_) StopCoroutine(connecting_);
  connecting_ = {};
  if (MyGameEventsManager* hub = hub_.get()) {
    hub->onObjectiveChanged.Remove(this, &ObjectiveUI::ActivateObjectiveText);
    hub->onObjectiveDeativation.Remove(this, &ObjectiveUI::DeactivateObjectiveText);
  }
  hub_ = nullptr;
}

void ObjectiveUI::ActivateObjectiveText(std::string text) {
  // The line is replaced before the banner is shown, so the previous objective does not appear
  // first.
  if (Text* t = objectiveText.get()) t->SetText(text);
  if (Transform* title = objectiveTitle.get()) title->gameObject()->SetActive(true);
}

void ObjectiveUI::DeactivateObjectiveText() {
  if (Transform* title = objectiveTitle.get()) title->gameObject()->SetActive(false);
}

void ArmyReadyPopup::OnEnable() { connecting_ = StartCoroutine(ConnectEvents()); }

Routine ArmyReadyPopup::ConnectEvents() {
  co_await WaitForEndOfFrame{};
  connecting_ = {};
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) {
    hub->onMarchLineFull.Add(this, &ArmyReadyPopup::ActivatePopup);
    hub_ = hub;
  }
}

void ArmyReadyPopup::OnDisable() {
  if (connecting_) StopCoroutine(connecting_);
  connecting_ = {};
  if (MyGameEventsManager* hub = hub_.get()) hub->onMarchLineFull.Remove(this, &ArmyReadyPopup::ActivatePopup);
  hub_ = nullptr;
}

void ArmyReadyPopup::ActivatePopup() {
  if (Transform* holder = popupHolder.get()) holder->gameObject()->SetActive(true);
}

void CurrentStateIndicator::Start() {
  stateImage = GetComponent<Image>();
  if (Image* img = stateImage.get()) img->color = blickColor1;
}

void CurrentStateIndicator::Update() {
  // nextBlinkTime is 0 by default, so the first Update already switches away from the colour set
  // in Start.
  if (static_cast<float>(Time::time) < nextBlinkTime) return;
  // Whatever is not blickColor1 counts as the second colour and goes back to the first.
  if (Image* img = stateImage.get()) img->color = img->color == blickColor1 ? blickColor2 : blickColor1;
  // Counted from now and not from the old deadline, so a long frame is not followed by a burst of
  // catch-up blinks.
  nextBlinkTime = static_cast<float>(Time::time) + blinkPeriod;
}

}  // namespace fl

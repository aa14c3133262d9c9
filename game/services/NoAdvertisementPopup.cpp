/*
 * Subscribes to the hub's ad-not-available event while enabled. The subscription waits for the end
 * of the frame, so OnDisable has to handle both a pending wait and a finished one.
 */
#include "game/services/NoAdvertisementPopup.h"

#include "game/core/MyGameEventsManager.h"

namespace fl {

void NoAdvertisementPopup::OnEnable() { connecting_ = StartCoroutine(ConnectEvents()); }

Routine NoAdvertisementPopup::ConnectEvents() {
  co_await WaitForEndOfFrame{};
  connecting_ = {};
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) {
    hub->onAdNotAvailable.Add(this, &NoAdvertisementPopup::ActivatePopup);
    hub_ = hub;
  }
}

void NoAdvertisementPopup::OnDisable() {
  // Disabled before the frame ended: without this stop, the wait could still subscribe a disabled
  // component.
  if (connecting_) StopCoroutine(connecting_);
  connecting_ = {};
  if (MyGameEventsManager* hub = hub_.get()) hub->onAdNotAvailable.Remove(this, &NoAdvertisementPopup::ActivatePopup);
  hub_ = nullptr;
}

void NoAdvertisementPopup::ActivatePopup() {
  if (Transform* popup = popupHolder.get()) {
    popup->gameObject()->SetActive(true);
    popup->SetAsLastSibling();
  }
}

}  // namespace fl

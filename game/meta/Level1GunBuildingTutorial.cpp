/*
 * Waits for a fight to end and then shows a one-time hint over a building. Start runs a delayed
 * subscription to the level manager's onFightOver event. The event calls the virtual
 * ShowGunBuildingTutorial, which picks the argument for ShowHint, and ShowHint starts the delayed
 * move of the player.
 */
#include "game/meta/Level1GunBuildingTutorial.h"

#include "engine/physics/BoxCollider.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LevelManager.h"
#include "game/meta/TutorialArrowManager.h"

namespace fl {

void Level1GunBuildingTutorial::Start() { StartCoroutine(SubscribeLater()); }

Routine Level1GunBuildingTutorial::SubscribeLater() {
  co_await WaitForSeconds{5.0f};
  if (subscribed_ || !LevelManager::instance) co_return;
  LevelManager::instance->onFightOver.Add(this, &Level1GunBuildingTutorial::ShowGunBuildingTutorial);
  subscribed_ = true;
}

void Level1GunBuildingTutorial::OnDisable() {
  // subscribed_ keeps removal paired with SubscribeLater, so disabling within the first five
  // seconds removes nothing.
  if (subscribed_ && LevelManager::instance)
    LevelManager::instance->onFightOver.Remove(this, &Level1GunBuildingTutorial::ShowGunBuildingTutorial);
  subscribed_ = false;
}

void Level1GunBuildingTutorial::ShowGunBuildingTutorial() { ShowHint(true); }

void Level1GunBuildingTutorial::ShowHint(bool openCollider) {
  const int level = LevelLoadManager::instance ? LevelLoadManager::instance->currentLevelIndex : -1;
  // Without a loader the level is -1, which matches no levelCheck of 0 or more. This exit leaves
  // doneOnce unset, so a later fight end can still show the hint.
  if (level != levelCheck || doneOnce) return;
  TutorialArrowManager* arrows = TutorialArrowManager::instance.get();
  if (arrows && gunBuildingTransform) arrows->ActivateArrow(gunBuildingTransform->position(), "", tutorialMessage);
  if (openCollider && gunBuildingTransform)
    if (auto* box = gunBuildingTransform->GetComponent<BoxCollider>()) box->SetEnabled(true);
  doneOnce = true;
  if (arrows) arrows->SetFocusOnObjective(true);
  StartCoroutine(PlacePlayerLater());
}

Routine Level1GunBuildingTutorial::PlacePlayerLater() {
  co_await WaitForSeconds{1.0f};
  if (GameObject* player = GameObject::FindWithTag("Player")) player->transform()->SetPosition(playerPlacePosition);
}

}  // namespace fl

/*
 * Rebuilds the figure on the stand when the game state turns to lost or won; other states leave it
 * alone. A handler on the game manager's state event first empties the stand, then copies the
 * selected skin or the fallback, and last sets its layer, direction and the animator controller
 * that fits the result.
 */
#include "game/player/PlayerSpawnerAtLast.h"

#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/meta/SkinManager.h"

namespace fl {

void PlayerSpawnerAtLast::OnEnable() { StartCoroutine(Subscribe()); }

Routine PlayerSpawnerAtLast::Subscribe() {
  // Gives a game manager that wakes in the same frame time to register. `subscribed_` is tested
  // after the wait, so two overlapping starts still add one handler.
  co_await WaitForEndOfFrame{};
  if (subscribed_ || !GameManager::instance) co_return;
  GameManager::instance->onGameStateChanged.Add(this, &PlayerSpawnerAtLast::OnGameStateChanged);
  subscribed_ = true;
}

void PlayerSpawnerAtLast::OnDisable() {
  if (subscribed_ && GameManager::instance)
    GameManager::instance->onGameStateChanged.Remove(this, &PlayerSpawnerAtLast::OnGameStateChanged);
  subscribed_ = false;
}

const Prefab* PlayerSpawnerAtLast::SelectedSkinObject() const {
  // A missing skin manager and a skin without a model both fall through to the fallback.
  if (const SkinManager* skins = SkinManager::instance.get())
    if (const Prefab* skin = skins->ShareSkinObject(skins->ShareCurrentSkinIndex())) return skin;
  return fallbackFigure;
}

void PlayerSpawnerAtLast::OnGameStateChanged(GameStates state) {
  if (state != GameStates::GameOver && state != GameStates::GameSuccess) return;
  // Destroying is deferred: the earlier figure leaves the stand now, so it never counts twice.
  const std::vector<Transform*> old = transform()->children();
  for (Transform* child : old) {
    child->SetParent(nullptr, true);
    Destroy(child->gameObject());
  }
  const Prefab* skin = SelectedSkinObject();
  // The stand has been emptied by now, so without any model it stays empty.
  if (!skin) return;
  GameObject* copy = Instantiate(skin, transform());
  for (Transform* part : copy->transform()->children()) part->gameObject()->SetLayer(kStandLayer);
  copy->transform()->SetEulerAngles({0, 180, 0});
  if (auto* animator = copy->GetComponentInChildren<Animator>(true))
    animator->SetRuntimeAnimatorController(state == GameStates::GameOver ? loseAnimator : winAnimator);
}

}  // namespace fl

/*
 * Swaps the model under skinParent and connects the player's animator and gun to the new one.
 * Awake puts on the skin that SkinManager reports as current, and ActivateSkin can be called again
 * to change it. Its order matters: free the gun, destroy the old model, create the new one, then
 * hand over animator and gun.
 */
#include "game/meta/PlayerSkinHandler.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "game/meta/PlayerSkin.h"
#include "game/meta/SkinManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGun.h"
#include "game/player/PlayerShooting.h"

namespace fl {

namespace {
void CollectDescendants(Transform* t, std::vector<GameObject*>& out) {
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* c = t->GetChild(i);
    out.push_back(c->gameObject());
    CollectDescendants(c, out);
  }
}
// The walk starts at the transform itself, so a transform counts as being under itself.
bool IsUnder(Transform* t, Transform* ancestor) {
  for (; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}
}  // namespace

void PlayerSkinHandler::Awake() {
  playerAnim = GetComponent<Animator>();
  if (SkinManager* skins = SkinManager::instance.get()) ActivateSkin(skins->ShareCurrentSkinIndex());
}

void PlayerSkinHandler::ActivateSkin(int skinIndex) {
  SkinManager* skins = SkinManager::instance.get();
  Transform* parent = skinParent.get();
  if (!skins || !parent) return;
  if (!skins->IsIndex(skinIndex)) skinIndex = 0;
  const Prefab* model = skins->ShareSkinObject(skinIndex);
  // Leaves before anything is destroyed, so a skin without a model keeps the old one on.
  if (!model) {
    Log::Warning("Skin " + std::to_string(skinIndex) + " has no model");
    return;
  }
  // The gun may hang in the old skin's hand: take it out before the old model goes.
  PlayerController* player = GetComponentInParent<PlayerController>();
  PlayerShooting* shooting = player ? player->shootingScript.get() : nullptr;
  Transform* gun = shooting && shooting->playerGun ? shooting->playerGun->transform() : nullptr;
  if (gun && IsUnder(gun, parent)) gun->SetParent(player->transform(), true);

  std::vector<GameObject*> old;
  // The objects are listed first and destroyed afterwards, so the hierarchy is not changed while
  // it is being walked.
  CollectDescendants(parent, old);
  for (GameObject* g : old) Destroy(g);

  GameObject* copy = Instantiate(model, parent);
  if (!copy) return;
  if (Animator* anim = playerAnim.get()) anim->SetModel(copy->transform());
  // The figure's animator drives the model, so the copy's own is switched off to keep two from
  // posing it.
  if (auto* own = copy->GetComponent<Animator>()) own->SetEnabled(false);
  auto* skin = copy->GetComponent<PlayerSkin>();
  if (player && skin && skin->gunHolder) player->SetGunHoldingPosition(skin->gunHolder.get());
}

}  // namespace fl

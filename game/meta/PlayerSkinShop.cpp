/*
 * Lets the user page through skins, buy one with gold and put one on. The shared state is
 * currentlyShowingSkinIndex: OnEnable sets it to the current skin, the next and previous buttons
 * move it in a ring, and the buy and select buttons act on it. Successful actions end in
 * RefreshShopUI, which rebuilds the preview and works out the controls afresh from SkinManager.
 */
#include "game/meta/PlayerSkinShop.h"

#include <vector>

#include "engine/core/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/GameCurrencyManager.h"
#include "game/meta/SkinManager.h"

namespace fl {

namespace {
// Both overloads accept null, so a control that is not assigned is passed over.
void Show(Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
void Show(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

void PlayerSkinShop::OnEnable() { InitiateShop(); }

void PlayerSkinShop::InitiateShop() {
  if (SkinManager* skins = SkinManager::instance.get()) currentlyShowingSkinIndex = skins->ShareCurrentSkinIndex();
  RefreshShopUI();
}

void PlayerSkinShop::NextSkinButton() {
  SkinManager* skins = SkinManager::instance.get();
  const int n = skins ? skins->ShareTotalNumberOfSkins() : 0;
  if (n == 0) return;
  // Wraps at the end: with 5 skins, 4 goes to 0.
  currentlyShowingSkinIndex = currentlyShowingSkinIndex + 1 >= n ? 0 : currentlyShowingSkinIndex + 1;
  RefreshShopUI();
}

void PlayerSkinShop::PrevSkinButton() {
  SkinManager* skins = SkinManager::instance.get();
  const int n = skins ? skins->ShareTotalNumberOfSkins() : 0;
  if (n == 0) return;
  // Wraps at the start: with 5 skins, 0 goes to 4.
  currentlyShowingSkinIndex = currentlyShowingSkinIndex - 1 < 0 ? n - 1 : currentlyShowingSkinIndex - 1;
  RefreshShopUI();
}

void PlayerSkinShop::RefreshShopUI() {
  SkinManager* skins = SkinManager::instance.get();
  // An index outside the list leaves the screen as it was, and the lookups below rely on this
  // check.
  if (!skins || !skins->IsIndex(currentlyShowingSkinIndex)) return;
  const int i = currentlyShowingSkinIndex;
  if (Transform* parent = modelParent.get()) {
    std::vector<GameObject*> old;
    // Children are collected before the first Destroy, so the loop does not depend on how
    // destruction affects childCount.
    for (int c = 0; c < parent->childCount(); ++c) old.push_back(parent->GetChild(c)->gameObject());
    for (GameObject* g : old) Destroy(g);
    if (GameObject* copy = Instantiate(skins->ShareSkinObject(i), parent)) {
      copy->transform()->SetLocalPosition(Vector3::zero());
      copy->transform()->SetEulerAngles({0, 180, 0});
    }
  }
  if (Text* t = skinName.get()) t->SetText(skins->ShareName(i));
  if (Text* t = skinDescription.get()) t->SetText(skins->ShareDescription(i));

  const bool available = skins->ShareSkinAvailable(i);
  const bool locked = skins->ShareSkinLockStatus(i);
  const bool selected = i == skins->ShareCurrentSkinIndex();
  // The flags split into separate cases. An unavailable skin shows only the coming-soon icon, an
  // available locked one shows the lock, buy button and price, and an owned one shows either the
  // select or the already-selected button.
  const bool showLock = available && locked;
  if (Image* img = lockedIcon.get()) img->gameObject()->SetActive(showLock);
  Show(comingSoonIcon.get(), !available);
  Show(alreadySelectedButton.get(), available && !locked && selected);
  Show(selectButton.get(), available && !locked && !selected);
  Show(unlockButton.get(), showLock);
  Show(priceIndicatorTransform.get(), showLock);
  // The price is written only while its indicator is visible; otherwise the old text stays hidden.
  if (showLock)
    if (Text* t = priceText.get()) t->SetText(std::to_string(skins->SharePrice(i)));
  // Currency 0 is the same balance that UnlockButtonFunction pays from, so the refresh after a
  // purchase shows what is left.
  if (Text* t = goldText.get())
    if (GameCurrencyManager* gold = GameCurrencyManager::instance.get())
      t->SetText(std::to_string(gold->LoadCurrencyAmount(0)));
}

void PlayerSkinShop::UnlockButtonFunction() {
  SkinManager* skins = SkinManager::instance.get();
  GameCurrencyManager* gold = GameCurrencyManager::instance.get();
  const int i = currentlyShowingSkinIndex;
  // Coming-soon and owned skins are not for sale, whatever the buttons show.
  if (!skins || !gold || !skins->ShareSkinAvailable(i) || !skins->ShareSkinLockStatus(i)) return;
  const int have = gold->LoadCurrencyAmount(0);
  const int price = skins->SharePrice(i);
  // An exact amount is enough: 500 gold buys a skin priced 500 and leaves 0.
  if (have < price) return;
  gold->SaveGoldCoinAmount(have - price);
  skins->UnlockSkin(i);
  RefreshShopUI();
}

void PlayerSkinShop::SelectButtonFunction() {
  SkinManager* skins = SkinManager::instance.get();
  const int i = currentlyShowingSkinIndex;
  // Repeats the conditions behind the select button, so a call made while that button is hidden
  // cannot put on a locked or coming-soon skin.
  if (!skins || !skins->ShareSkinAvailable(i) || skins->ShareSkinLockStatus(i)) return;
  skins->ChangePlayerSkin(i);
  RefreshShopUI();
}

}  // namespace fl

#include "game/economy/coincolid.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Text.h"
#include "game/core/LevelManager.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/Tags.h"
#include "game/economy/CoinHolders.h"
#include "game/economy/instantbox.h"
#include "game/economy/solidlvlup.h"
#include "game/player/healthctr.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/older/UiManager.h"
#include "game/units/ArmySpawnManager.h"

namespace fl {

namespace {

int ChildCount(const Ref<GameObject>& holder) {
  GameObject* h = holder.get();
  return h ? h->transform()->childCount() : 0;
}

void PlaySound(const char* name) {
  if (SoundManager* sound = SoundManager::instance.get()) sound->Play(name);
}

// Hands the lowest coin of a stack to a pay spot: its collider goes off so it
// never touches anything again, and it flies from where it is now.
void MoveLowestCoin(GameObject* holder, GameObject* destination) {
  Transform* coin = holder->transform()->GetChild(0);
  if (Collider* c = coin->gameObject()->GetComponent<Collider>()) c->SetEnabled(false);
  coin->SetParent(destination ? destination->transform() : nullptr, true);
}

}  // namespace

void coincolid::Awake() {
  healthScript = GetComponent<healthctr>();
  if (!grisbug)
    if (Transform* t = transform()->Find(holders::kSilver)) grisbug = t->gameObject();
  if (!goldbug)
    if (Transform* t = transform()->Find(holders::kGold)) goldbug = t->gameObject();
}

int coincolid::SilverCount() const { return ChildCount(grisbug); }
int coincolid::GoldCount() const { return ChildCount(goldbug); }

void coincolid::Update() {
  if (startheal)
    if (healthctr* health = healthScript.get()) health->Heal(1);
}

void coincolid::StopSilverTransfer() {
  if (silverTransfer_) StopCoroutine(silverTransfer_);
  silverTransfer_ = {};
}

// A coin already on its stack is not taken again (it would jump to the top of
// the stack and report an unchanged count).
void coincolid::PickUp(GameObject* coin) {
  const bool silver = coin->CompareTag(tags::kSilverCoin);
  GameObject* holder = (silver ? grisbug : goldbug).get();
  if (!holder || coin->transform()->parent() == holder->transform()) return;
  coin->transform()->SetParent(holder->transform(), true);
  const int count = holder->transform()->childCount();
  if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) {
    if (silver)
      hub->ActivateSilverCoinChange(count);
    else
      hub->ActivateGoldCoinChange(count);
  }
  PlaySound("tag");
}

// The six cases are tested one after the other, so one contact may match several.
void coincolid::OnTriggerEnter(Collider* other) {
  GameObject* go = other->gameObject();
  if (go->CompareTag(tags::kUnlockBox)) {
    myexit = true;
    StopSilverTransfer();
    LogInfo("Stopped CoingGo coroutine");
    instantbox* box = go->GetComponent<instantbox>();
    if (box && box->numbercointag >= 1 && SilverCount() >= 1) {
      currentSilverCoinTarget = go;
      myexit = false;
      silverTransfer_ = StartCoroutine(coingo(Ref<GameObject>(go)));
    }
  }
  if (go->CompareTag(tags::kLevelUpSpot)) {
    if (solidlvlup* spot = go->GetComponent<solidlvlup>()) {
      if (spot->numbercointag >= 1) myexit = false;
      // A quick step off and back on would otherwise leave the first transfer
      // running beside the new one, paying at twice the rate without the
      // opening wait; the new visit starts afresh instead.
      if (GoldCount() >= 1) {
        if (goldTransfer_) StopCoroutine(goldTransfer_);
        goldTransfer_ = StartCoroutine(goldcoingo(Ref<GameObject>(go)));
      }
    }
  }
  if (go->CompareTag(tags::kFightPad)) {
    LevelManager* level = LevelManager::instance.get();
    ArmySpawnManager* army = ArmySpawnManager::instance.get();
    UiManager* hud = UiManager::instance.get();
    if (level && !level->isInFight && army && army->currentSpawnNumber >= 1 && hud)
      if (GameObject* button = hud->buttonfight.get()) button->SetActive(true);
  }
  if (go->CompareTag(tags::kSilverCoin) || go->CompareTag(tags::kGoldCoin)) PickUp(go);
  if (go->CompareTag(tags::kHealPad)) startheal = true;
}

void coincolid::OnCollisionEnter(const Collision& collision) {
  GameObject* go = collision.gameObject;
  if (go && (go->CompareTag(tags::kSilverCoin) || go->CompareTag(tags::kGoldCoin))) PickUp(go);
}

void coincolid::OnTriggerExit(Collider* other) {
  GameObject* go = other->gameObject();
  if (go->CompareTag(tags::kUnlockBox) && currentSilverCoinTarget.get() == go) myexit = true;
  if (go->CompareTag(tags::kLevelUpSpot)) {
    myexit = true;
    if (solidlvlup* spot = go->GetComponent<solidlvlup>()) spot->StorePrice();
  }
  if (go->CompareTag(tags::kFightPad))
    if (UiManager* hud = UiManager::instance.get())
      if (GameObject* button = hud->buttonfight.get()) button->SetActive(false);
  if (go->CompareTag(tags::kHealPad)) startheal = false;
}

Routine coincolid::coingo(Ref<GameObject> box) {
  co_await WaitForSeconds{1.0f};
  for (;;) {
    if (myexit) co_return;
    GameObject* target = currentSilverCoinTarget.get();
    if (!target) {
      myexit = true;
      co_return;
    }
    if (target != box.get()) co_return;
    instantbox* ib = target->GetComponent<instantbox>();
    if (!ib) {
      myexit = true;
      co_return;
    }
    if (ib->numbercointag <= 0) {
      myexit = true;
      ib->instantobject = true;
      currentSilverCoinTarget = nullptr;
      co_return;
    }
    GameObject* stack = grisbug.get();
    if (!stack || stack->transform()->childCount() == 0) {
      myexit = true;
      currentSilverCoinTarget = nullptr;
      co_return;
    }
    MoveLowestCoin(stack, ib->tagbug.get());
    ib->numbercointag -= 1;
    if (Text* label = ib->numbertag.get()) label->SetText(std::to_string(ib->numbercointag));
    ib->SetFillVisuals();
    if (MyGameEventsManager* hub = MyGameEventsManager::instance.get())
      hub->ActivateSilverCoinChange(stack->transform()->childCount());
    PlaySound("tagto");
    co_await WaitForSeconds{coinGivingSpeed};
  }
}

// Paying the last coin of a price levels the spot up and stops the transfer even
// with gold left on the stack: the rest goes into the new price only after the
// figure leaves and comes back.
Routine coincolid::goldcoingo(Ref<GameObject> spot) {
  co_await WaitForSeconds{1.0f};
  for (;;) {
    GameObject* stack = goldbug.get();
    if (myexit || !stack || stack->transform()->childCount() == 0) co_return;
    GameObject* target = spot.get();
    solidlvlup* lvl = target ? target->GetComponent<solidlvlup>() : nullptr;
    if (!lvl) {
      myexit = true;
      co_return;
    }
    MoveLowestCoin(stack, lvl->tagbug.get());
    lvl->numbercointag -= 1;
    lvl->ShowPrice();
    if (lvl->numbercointag < 1) {
      lvl->LevelUp();
      myexit = true;
      lvl->StorePrice();
    }
    const int left = stack->transform()->childCount();
    if (left == 0) {
      myexit = true;
      lvl->StorePrice();
    }
    if (MyGameEventsManager* hub = MyGameEventsManager::instance.get()) hub->ActivateGoldCoinChange(left);
    PlaySound("tagto");
    co_await WaitForSeconds{coinGivingSpeed};
  }
}

}  // namespace fl

#pragma once
// The economy fixture plus the managers the armory and the gun building talk to
// (level run controller, gun manager, a level list) and small, plain versions of
// both buildings: an armory with a 4 x 2 slot grid, its pay pad and counter
// label, and a gun pay pad; each pad is a trigger cube the figure walks into.
#include <string>

#include "engine/core/Prefab.h"
#include "engine/ui/Text.h"
#include "game/buildings/ArmorAddTrigger.h"
#include "game/buildings/ArmorNumberIndicator.h"
#include "game/buildings/Armory.h"
#include "game/buildings/GunBuildingTrigger.h"
#include "game/buildings/GunManager.h"
#include "game/core/LevelManager.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {

class ArmoryFixture : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    guns = GameObject::Create("GunManager")->AddComponent<GunManager>();
    guns->OnActiatingGun.Add(&bullets, [this](int n) { bullets.push_back(n); });
    boxTemplate = PrefabRegistry::Register("test_armor_box", Prefab{"Box", [](GameObject*) {}});
  }

  // An armory at the origin whose slot i stands at (i % 4, y, i / 4); the slots
  // sit high up (y 9) to show that only their x and z count. The marker starts
  // over slot 0 at height 1.3, a counter label rides on the armory and its pay
  // pad stands at `padPosition`.
  Armory* MakeArmory(Vector3 padPosition = {10, 0, 0}) {
    GameObject* root = GameObject::Create("Armory");
    root->SetActive(false);
    armory = root->AddComponent<Armory>();
    armory->boxTemplate = boxTemplate;
    armory->boxParent = GameObject::Create("Pile", root->transform())->transform();
    for (int i = 0; i < 8; ++i) {
      GameObject* slot = GameObject::Create("Slot" + std::to_string(i), root->transform());
      slot->transform()->SetPosition({static_cast<float>(i % 4), 9, static_cast<float>(i / 4)});
      armory->spawnPositions.emplace_back(slot->transform());
    }
    GameObject* marker = GameObject::Create("Marker", root->transform());
    marker->transform()->SetPosition({0, 1.3f, 0});
    armory->spawnTransform = marker->transform();

    GameObject* label = GameObject::Create("Counter", root->transform());
    counter = label->AddComponent<Text>();
    label->AddComponent<ArmorNumberIndicator>()->armorNumberText = counter;

    armoryPad = MakeZone("ArmoryPad", padPosition);
    armoryPad->transform()->SetParent(root->transform());
    armoryPad->AddComponent<ArmorAddTrigger>()->coinDestination = MakeDestination(armoryPad);
    root->SetActive(true);
    return armory;
  }

  // A gun pay pad at `pos` with its label and coin destination.
  GunBuildingTrigger* MakeGunPad(Vector3 pos = {-10, 0, 0}) {
    GameObject* pad = MakeZone("GunPad", pos);
    pad->SetActive(false);
    auto* trigger = pad->AddComponent<GunBuildingTrigger>();
    trigger->coinText = GameObject::Create("Price", pad->transform())->AddComponent<Text>();
    trigger->coinDestination = MakeDestination(pad);
    pad->SetActive(true);
    return trigger;
  }

  // The marker's place as (x, height, z).
  Vector3 Marker() const { return armory->spawnTransform->position(); }
  int Carried(coincolid* figure) const { return figure->grisbug->transform()->childCount(); }

  LevelManager* level = nullptr;
  GunManager* guns = nullptr;
  const Prefab* boxTemplate = nullptr;
  Armory* armory = nullptr;
  Text* counter = nullptr;
  GameObject* armoryPad = nullptr;
  std::vector<int> bullets;  // every OnActiatingGun raise, in order
};

}  // namespace fl::test

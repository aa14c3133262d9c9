#include "content/buildings/StrikeSitesData.h"
#include "content/player/PowerupField.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "game/core/Layers.h"
#include "game/core/LevelManager.h"
#include "game/player/PlayerPowerupRad.h"
#include "game/units/ai/SoldierStateController.h"
#include "tests/game/economy/EconomyFixture.h"

namespace fl::test {
namespace {

class PowerupFieldTest : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    figure = MakeFigure();
    MoveTo(figure, {0, 0, 0});
    field = content::BuildPowerupField(figure->transform())->GetComponent<PlayerPowerupRad>();
    Step(2);
  }

  // An allied soldier whose template fires every `interval` seconds.
  SoldierStateController* Ally(Vector3 pos, float interval = 1.2f) {
    GameObject* ally = GameObject::Create("Ally");
    ally->SetActive(false);
    ally->SetLayer(LayerMask::NameToLayer(layers::kArmy));
    ally->transform()->SetPosition(pos);
    auto* capsule = ally->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.4f);
    capsule->SetHeight(1.8f);
    auto* sc = ally->AddComponent<SoldierStateController>();
    sc->shootingSpeed = interval;
    content::AddAlliesBooster(ally);
    ally->SetActive(true);
    return sc;
  }
  static AlliesBooster* Booster(SoldierStateController* sc) { return sc->GetComponent<AlliesBooster>(); }
  bool FieldShown() const { return field->fieldGraphics->gameObject()->activeSelf(); }

  LevelManager* level = nullptr;
  coincolid* figure = nullptr;
  PlayerPowerupRad* field = nullptr;
};

// Between fights the field is off: an ally beside the figure keeps its rate.
// The fight switches it on and allies already inside are boosted at once.
TEST_F(PowerupFieldTest, FightSwitchesTheFieldOnAndBoostsAlliesAlreadyInside) {
  SoldierStateController* near = Ally({2, 0, 0});
  SoldierStateController* outside = Ally({15, 0, 0});
  Step(3);
  EXPECT_FALSE(FieldShown());
  EXPECT_FALSE(field->GetComponent<Collider>()->enabled());
  EXPECT_FLOAT_EQ(near->shootingSpeed, 1.2f);
  EXPECT_FALSE(Booster(near)->icon);

  level->StartFight();
  Step(2);
  EXPECT_TRUE(FieldShown());
  EXPECT_FLOAT_EQ(near->shootingSpeed, 0.8f);
  ASSERT_TRUE(Booster(near)->icon);
  EXPECT_EQ(Booster(near)->icon->parent(), Booster(near)->iconPosition.get());
  EXPECT_FLOAT_EQ(outside->shootingSpeed, 1.2f);
}

// Leaving gives the normal 1 s, whatever the template had, and takes the icon away.
TEST_F(PowerupFieldTest, LeavingTheFieldGivesTheNormalRateAndRemovesTheIcon) {
  level->StartFight();
  Step(2);
  SoldierStateController* ally = Ally({3, 0, 0});
  Step(2);
  ASSERT_FLOAT_EQ(ally->shootingSpeed, 0.8f);
  Ref<Transform> icon = Booster(ally)->icon;
  ally->transform()->SetPosition({20, 0, 0});
  Step(2);
  EXPECT_FLOAT_EQ(ally->shootingSpeed, content::SpecialBuildings().powerUpField.normalShootingSpeed);
  EXPECT_FLOAT_EQ(ally->shootingSpeed, 1.0f);
  EXPECT_FALSE(icon);
}

// The fight's end switches the field off and lets go of the allies inside; an
// ally walking in afterwards is not boosted.
TEST_F(PowerupFieldTest, FightOverSwitchesTheFieldOff) {
  level->StartFight();
  Step(2);
  SoldierStateController* inside = Ally({2, 0, 0});
  Step(2);
  ASSERT_FLOAT_EQ(inside->shootingSpeed, 0.8f);
  level->ActivateFightOver();
  Step(2);
  EXPECT_FALSE(FieldShown());
  EXPECT_FLOAT_EQ(inside->shootingSpeed, 1.0f);
  EXPECT_FALSE(Booster(inside)->icon);
  SoldierStateController* later = Ally({15, 0, 0});
  Step(2);
  later->transform()->SetPosition({1, 0, 1});
  Step(3);
  EXPECT_FLOAT_EQ(later->shootingSpeed, 1.2f);
}

}  // namespace
}  // namespace fl::test

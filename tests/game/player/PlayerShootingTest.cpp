// The figure's automatic gun: arming, cadence, disarming, target list and choice.
#include "content/player/PlayerFigure.h"
#include "game/buildings/GunManager.h"
#include "game/core/Layers.h"
#include "game/units/BulletScript.h"
#include "game/units/ai/StateController.h"
#include "tests/game/player/PlayerFixture.h"

namespace fl::test {
namespace {

// Covers the figure's gun from arming to the last bullet, and the target list it shoots from.
// ActivateGun on the GunManager arms the PlayerShooting on the figure's range object, whose
// trigger fills validTargets with enemies; SelectTarget picks one and PlayerGun makes the
// projectile. Shots are counted through the fixture's probe template, which stores the game time
// of each one in shotTimes. The target choice test fills the list by hand, and the last test runs
// the gun alone with the authored bullet.
class PlayerShootingTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    guns = GameObject::Create("GunManager")->AddComponent<GunManager>();
  }
  GunManager* guns = nullptr;
};

// Fifty shots 0.2 s apart take 10 s. Each gap may stretch by up to one frame, since shots fall on
// frame boundaries, which makes at most about 10.8 s, so 12 s is enough to empty the gun.
TEST_F(PlayerShootingTest, ArmedFigureFiresEveryShootingRateFromArmingAndDisarmsAfterTheLastBullet) {
  PlayerController* player = MakeFigure();
  PlayerShooting* shooting = player->shootingScript.get();
  MakeUnit("Enemy", {0, 0, 5});
  Step(3);
  // The enemy must be in the list before arming; otherwise the first gap would also include the
  // time the trigger needs to find it.
  ASSERT_EQ(shooting->validTargets.size(), 1u);

  const double armedAt = Time::time;
  guns->ActivateGun(50);
  EXPECT_TRUE(shooting->shootingActive());
  EXPECT_EQ(shooting->ammo, 50);
  EXPECT_TRUE(shooting->playerGun->gameObject()->activeSelf()) << "arming shows the gun";
  Step(1);
  EXPECT_EQ(PopupMessages(), std::vector<std::string>{"Player Armed"});

  StepSeconds(12.0f);
  ASSERT_EQ(shotTimes.size(), 50u);
  const double frame = 1.0 / 60.0;
  EXPECT_GE(shotTimes[0] - armedAt, 0.2 - 1e-6) << "no shot at the moment of arming";
  EXPECT_LE(shotTimes[0] - armedAt, 0.2 + frame + 1e-6);
  // Each gap is measured from the shot before, so a single early or late shot fails under its own
  // number even if the total time comes out right.
  for (size_t i = 1; i < shotTimes.size(); ++i) {
    EXPECT_GE(shotTimes[i] - shotTimes[i - 1], 0.2 - 1e-6) << "shot " << i;
    EXPECT_LE(shotTimes[i] - shotTimes[i - 1], 0.2 + frame + 1e-6) << "shot " << i;
  }
  EXPECT_FALSE(shooting->shootingActive());
  EXPECT_EQ(shooting->ammo, 0);
  EXPECT_FALSE(shooting->playerGun->gameObject()->activeSelf());
  EXPECT_EQ(player->currentTarget->name(), "Enemy");
  StepSeconds(1.0f);
  EXPECT_EQ(shotTimes.size(), 50u) << "disarmed figures do not shoot";
}

// Shots fall near 0.2 s and 0.4 s, so 0.45 s leaves two fired and three bullets in the gun. Arming
// again with 3 must leave 3 and not 6, which makes 2 + 3 = 5 shots in all; adding the counts would
// give 8.
TEST_F(PlayerShootingTest, DisarmingSaysSoAndReArmingReplacesTheBulletCount) {
  PlayerController* player = MakeFigure();
  PlayerShooting* shooting = player->shootingScript.get();
  MakeUnit("Enemy", {0, 0, 5});
  Step(2);
  guns->ActivateGun(5);
  StepSeconds(0.45f);
  ASSERT_EQ(shotTimes.size(), 2u);
  guns->ActivateGun(3);
  EXPECT_EQ(shooting->ammo, 3);
  StepSeconds(2.0f);
  EXPECT_EQ(shotTimes.size(), 5u);
  const std::vector<std::string> messages = PopupMessages();
  ASSERT_FALSE(messages.empty());
  // PopupMessages lists the oldest first, so the last entry is the newest popup.
  EXPECT_EQ(messages.back(), "Player Disarmed");
}

// The gun is armed once, and its ten bullets have to outlast both waits: neither a second without
// targets nor a second of walking may use them up or disarm the figure. The shots at the end prove
// that it was still armed.
TEST_F(PlayerShootingTest, NoShotsWhileWalkingOrWithoutTargets) {
  MakeFigure();
  Step(2);
  guns->ActivateGun(10);
  StepSeconds(1.0f);
  EXPECT_TRUE(shotTimes.empty()) << "nothing in range";

  MakeUnit("Enemy", {0, 0, 5});
  SetStick(1, 0);
  StepSeconds(1.0f);
  EXPECT_TRUE(shotTimes.empty()) << "walking clears canShoot every frame";
  SetStick(0, 0);
  StepSeconds(0.5f);
  EXPECT_FALSE(shotTimes.empty());
}

TEST_F(PlayerShootingTest, OnlyEnemyLayerEntersAndDeadOrLeavingEnemiesLeaveTheList) {
  PlayerController* player = MakeFigure();
  PlayerShooting* shooting = player->shootingScript.get();
  // The ally and the scenery stand under 3 units away, well inside the range of 10, so it is their
  // layer and not their distance that keeps them off the list.
  MakeUnit("Ally", {2, 0, 2}, layers::kArmy);
  MakeUnit("Scenery", {-2, 0, 2}, "Default");
  GameObject* walker = MakeUnit("Walker", {0, 0, 4});
  GameObject* doomed = MakeUnit("Doomed", {0, 0, 6});
  auto* controller = doomed->AddComponent<StateController>();
  // Switched off so that the unit's own logic does not run; the test raises onUnitDead itself.
  controller->SetEnabled(false);
  Step(3);
  ASSERT_EQ(shooting->validTargets.size(), 2u);
  EXPECT_EQ(shooting->validTargets[0]->name(), "Walker");
  EXPECT_EQ(shooting->validTargets[1]->name(), "Doomed");

  controller->onUnitDead.Invoke(doomed->transform());
  ASSERT_EQ(shooting->validTargets.size(), 1u) << "a dead enemy leaves the list in the same frame";
  EXPECT_EQ(shooting->validTargets[0]->name(), "Walker");
  // The subscription went with it: a second death report changes nothing.
  controller->onUnitDead.Invoke(doomed->transform());
  EXPECT_EQ(shooting->validTargets.size(), 1u);

  // At 40 units the walker is far outside the radius of 10, so it leaves through the trigger and
  // not through a death report.
  walker->transform()->SetPosition({0, 0, 40});
  Step(3);
  EXPECT_TRUE(shooting->validTargets.empty());
}

// Targets are offsets from the figure, not world positions.
struct SelectCase {
  const char* name;
  std::vector<Vector3> targets;  // in order of entry
  int expected;                  // index into targets; -1 none
};
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class PlayerTargetChoiceTest : public PlayerShootingTest, public ::testing::WithParamInterface<SelectCase> {};

// Writes validTargets directly, so the order of entry is exactly the order of the case and does
// not depend on how physics reports contacts. No frame runs between filling the list and choosing.
TEST_P(PlayerTargetChoiceTest, PicksTheNearestAndTheEarliestAmongEquals) {
  const SelectCase& c = GetParam();
  PlayerController* player = MakeFigure(1.0f);
  player->transform()->SetPosition({0, 0, -50});  // the range itself stays clear of the units
  PlayerShooting* shooting = player->shootingScript.get();
  Step(1);
  std::vector<Transform*> units;
  for (size_t i = 0; i < c.targets.size(); ++i) {
    Transform* t = MakeUnit("T" + std::to_string(i), player->transform()->position() + c.targets[i])->transform();
    units.push_back(t);
    shooting->validTargets.emplace_back(t);
  }
  Transform* chosen = shooting->SelectTarget();
  if (c.expected < 0)
    EXPECT_EQ(chosen, nullptr);
  else
    EXPECT_EQ(chosen, units[c.expected]);
}

// In nearest_last the distances are 8, 5 and 3, so index 2 wins. In the tie cases they are 4, 4, 4
// and 9, 3, 3; a later target may replace the current choice only when it is strictly nearer,
// which gives 0 and 1. Accepting equal distances would give 2 in both.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerTargetChoiceTest,
                         ::testing::Values(SelectCase{"empty", {}, -1}, SelectCase{"one", {{0, 0, 8}}, 0},
                                           SelectCase{"nearest_last", {{0, 0, 8}, {5, 0, 0}, {0, 0, 3}}, 2},
                                           SelectCase{"tie_keeps_earliest", {{4, 0, 0}, {-4, 0, 0}, {0, 0, 4}}, 0},
                                           SelectCase{
                                               "tie_after_a_farther_one", {{9, 0, 0}, {0, 0, -3}, {3, 0, 0}}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// No frame runs after Shoot, so the bullet must still be at the gun's position, with its target,
// damage and canMove already set by the call itself.
TEST_F(PlayerShootingTest, GunAimsARealProjectileWithItsOwnDamage) {
  GameObject* gunObject = GameObject::Create("Gun");
  gunObject->transform()->SetPosition({1, 2, 3});
  auto* gun = gunObject->AddComponent<PlayerGun>();
  gun->bulletTemplate = content::PlayerBulletTemplate();
  gun->bulletDamage = 7;
  GameObject* enemy = MakeUnit("Enemy", {0, 0, 20});
  GameObject* bullet = gun->Shoot(enemy->transform());
  ASSERT_NE(bullet, nullptr);
  auto* script = bullet->GetComponent<BulletScript>();
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->currentTarget.get(), enemy->transform());
  EXPECT_TRUE(script->canMove);
  EXPECT_EQ(script->bulletDamage, 7);
  EXPECT_EQ(bullet->transform()->position(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace fl::test

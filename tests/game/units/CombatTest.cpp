// Health, death sequences, homing projectiles and area damage.
#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "content/level/LevelContent.h"
#include "engine/core/Prefab.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/core/Layers.h"
#include "game/player/healthctr.h"
#include "game/units/AllyBulletScript.h"
#include "game/units/AllyTankHealth.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/EnemiesHealth.h"
#include "game/units/EnemyTankHealth.h"
#include "game/units/UnitShooting.h"
#include "game/units/ai/EnemySoldierStateController.h"
#include "game/units/ai/TankStateController.h"

namespace fl::test {
namespace {

// Counts the copies of a marker template (impact effects, explosions).
struct Marker : Behaviour {
  // The count is shared by all markers and survives from one test to the next, so SetUp resets it.
  static inline int made = 0;
  void Awake() override { ++made; }
};

// The fixture builds units and projectiles by hand, without managers. Health is filled from
// maxHealth in the first frame, so tests step once before they deal damage. Effects use a marker
// template whose copies are counted.
class CombatTest : public UnitsFixture {
 protected:
  void SetUp() override {
    UnitsFixture::SetUp();
    Marker::made = 0;
    // Bullets, muzzle flashes and exploding tanks all borrow this one template, so a test has to
    // know which of them can add to the count.
    impact = PrefabRegistry::Register("test_impact", {"Impact", [](GameObject* g) { g->AddComponent<Marker>(); }});
  }

  // A unit with a capsule collider on `layer` and a health component of type H.
  template <class H>
  H* MakeUnit(Vector3 at, int maxHealth, UnitType type = UnitType::FootSoldier, int layer = content::kEnemyLayer) {
    // The health values are set after the component is added, and currentHealth follows in the
    // next frame. The collider's centre lies 1 above the unit's position, which matters for area
    // damage.
    GameObject* go = GameObject::Create("Unit");
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    auto* h = go->AddComponent<H>();
    h->maxHealth = maxHealth;
    h->unitType = type;
    return h;
  }

  // The type parameter lets a test ask for a side-specific projectile. Area settings are left to
  // the caller, and GiveDamage can be called on the result without waiting for a flight.
  template <class B = BulletScript>
  B* MakeBullet(Vector3 at, Transform* target, int damage = 3) {
    GameObject* go = GameObject::Create("Bullet");
    go->transform()->SetPosition(at);
    auto* b = go->AddComponent<B>();
    b->impactParticles = impact;
    b->bulletDamage = damage;
    b->SetTarget(target);
    return b;
  }

  const Prefab* impact = nullptr;
};

// A unit survives only with more than 0 hit points; the death sequence runs once
// while every lethal hit raises onUnitDead again.
TEST_F(CombatTest, DamageToZeroKillsOnce) {
  struct Case {
    int maxHealth, firstHit;
    bool dead;
  };
  // The cases leave 1 hit point, exactly 0, and 2 below zero; only the first unit survives.
  for (const Case& c : {Case{5, 4, false}, Case{5, 5, true}, Case{5, 7, true}}) {
    EnemiesHealth* h = MakeUnit<EnemiesHealth>({}, c.maxHealth);
    auto* sc = h->gameObject()->AddComponent<EnemySoldierStateController>();
    int raised = 0;
    sc->onUnitDead.Add(this, [&raised](Transform*) { ++raised; });
    Step(1);
    ASSERT_EQ(h->currentHealth, c.maxHealth);
    h->TakeDamage(c.firstHit);
    EXPECT_EQ(h->isDead, c.dead) << c.firstHit << " of " << c.maxHealth;
    EXPECT_EQ(h->IsDead(), c.dead);
    EXPECT_EQ(raised, c.dead ? 1 : 0);
    EXPECT_EQ(sc->enabled(), !c.dead) << "the controller is switched off on death";
    EXPECT_EQ(h->GetComponent<CapsuleCollider>()->enabled(), !c.dead);
    // The survivor has 5 - 4 = 1 point left, so this hit kills it and raises the event for the
    // first time. The two dead units raise it a second time.
    h->TakeDamage(1);
    EXPECT_EQ(raised, c.dead ? 2 : (c.maxHealth - c.firstHit - 1 <= 0 ? 1 : 0));
    // The listener refers to this pass's own counter, while the dead unit stays in the scene into
    // the next pass, so it is removed here.
    sc->onUnitDead.Remove(this);
  }
}

TEST_F(CombatTest, DeadSoldierStaysThreeSecondsAndReleasesItsCoin) {
  EnemiesHealth* h = MakeUnit<EnemiesHealth>({4, 0, 2}, 2);
  GameObject* coin = GameObject::Create("Coin", h->transform());
  coin->SetActive(false);
  h->coin = coin->transform();
  Ref<GameObject> unit = h->gameObject();
  Step(1);
  h->TakeDamage(2);
  // The coin must be shown and detached in the same frame as the death. Left as a child, it would
  // be removed with the body three seconds later.
  EXPECT_TRUE(coin->activeSelf());
  EXPECT_EQ(coin->transform()->parent(), nullptr);
  // The runs bracket the stay: still there at 2.9 s, gone at 3.1 s.
  engine->RunSeconds(2.9f);
  EXPECT_TRUE(unit);
  engine->RunSeconds(0.2f);
  EXPECT_FALSE(unit);
}

// The hit distance depends on what the projectile homes on: 2 for a tank, 0.5 for
// a soldier, the template's value for a target without a unit health component.
TEST_F(CombatTest, HitDistanceFollowsTheTargetKind) {
  struct Case {
    const char* what;
    int kind;  // 0 soldier, 1 tank, 2 the player figure
    float expected;
  };
  for (const Case& c : {Case{"soldier", 0, 0.5f}, Case{"tank", 1, 2.0f}, Case{"figure", 2, 0.8f}}) {
    Transform* target;
    if (c.kind == 2) {
      GameObject* figure = GameObject::Create("Figure");
      figure->AddComponent<healthctr>();
      target = figure->transform();
    } else {
      target = MakeUnit<AlliesHealth>({}, 10, c.kind == 1 ? UnitType::Tank : UnitType::FootSoldier)->transform();
    }
    target->SetPosition({0, 0, 20});
    BulletScript* b = MakeBullet({0, 1.5f, 0}, target);
    // 0.8 differs from both the soldier's 0.5 and the tank's 2, so an untouched value can be told
    // from a chosen one. It is set before the first frame, in which the projectile picks its
    // distance.
    b->distanceFromTarget = 0.8f;
    Step(1);
    EXPECT_FLOAT_EQ(b->distanceFromTarget, c.expected) << c.what;
  }
}

// The projectile flies at the point 1.5 above the target and hits once it is
// strictly closer than the hit distance; 2 units short for a tank.
TEST_F(CombatTest, ProjectileHitsAtTheHitDistanceFromTheAimPoint) {
  struct Case {
    UnitType type;
    float hitAt;
  };
  for (const Case& c : {Case{UnitType::FootSoldier, 0.5f}, Case{UnitType::Tank, 2.0f}}) {
    AlliesHealth* target = MakeUnit<AlliesHealth>({0, 0, 10}, 100, c.type);
    BulletScript* b = MakeBullet({0, 1.5f, 0}, target->transform(), 3);
    b->bulletSpeed = 6.0f;  // 0.1 per frame
    Ref<GameObject> bullet = b->gameObject();
    Step(1);  // Start picks the distance; the first move happens too
    float lastDistance = 100.0f;
    // The bullet is checked first because b dangles once it is freed. After the loop, lastDistance
    // holds the distance before the final move.
    while (bullet && target->currentHealth == 100) {
      // The bullet starts at the height of the aim point, so it flies level and the distance is
      // simply the difference in z.
      lastDistance = 10.0f - b->transform()->position().z;
      Step(1);
    }
    EXPECT_EQ(target->currentHealth, 97);
    // For a soldier, a bullet at 0.5 is not yet close enough; the next move brings it to 0.4 and
    // it hits. The small tolerance below takes up rounding from adding many steps of 0.1.
    EXPECT_LT(lastDistance - 0.1f, c.hitAt);   // hit in the first frame below the distance
    EXPECT_GE(lastDistance, c.hitAt - 1e-3f);  // and not earlier
    Step(1);
    EXPECT_FALSE(bullet);
  }
}

TEST_F(CombatTest, TargetDestroyedInFlightShowsTheImpactAndDealsNoDamage) {
  AlliesHealth* target = MakeUnit<AlliesHealth>({0, 0, 30}, 10);
  // The bystander stands near the bullet's starting point, so damage given to anyone but the lost
  // target would show on it.
  AlliesHealth* bystander = MakeUnit<AlliesHealth>({0, 0, 0.5f}, 10);
  BulletScript* b = MakeBullet({0, 1.5f, 0}, target->transform(), 5);
  Ref<GameObject> bullet = b->gameObject();
  Step(5);
  // The target is only marked here. The following frames run in order: the target is freed, the
  // bullet notices and shows its impact, and the bullet itself is gone.
  Destroy(target->gameObject());
  Step(1);
  EXPECT_EQ(Marker::made, 0) << "the target is freed at the end of that frame";
  Step(1);
  EXPECT_EQ(Marker::made, 1);
  Step(1);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(bystander->currentHealth, 10);
}

TEST_F(CombatTest, SingleTargetDamageReachesTheFigure) {
  GameObject* figure = GameObject::Create("Figure");
  auto* h = figure->AddComponent<healthctr>();
  BulletScript* b = MakeBullet({0, 1.5f, 1}, figure->transform(), 7);
  Step(1);
  // The damage is dealt directly, so the check depends on finding the figure's health component
  // and not on the flight.
  b->GiveDamage();
  EXPECT_EQ(h->health, h->maxHealth - 7);
}

// An allied area blast hurts only enemy units, whatever its mask says; a plain
// projectile's blast follows its mask and also reaches a healthctr.
TEST_F(CombatTest, AreaDamageRespectsSidesAndMasks) {
  // EnemiesHealth derives from AlliesHealth, so both sides can be held through the same pointer
  // type.
  AlliesHealth* enemyNear = MakeUnit<EnemiesHealth>({1, 0, 0}, 10, UnitType::FootSoldier, content::kEnemyLayer);
  AlliesHealth* allyNear = MakeUnit<AlliesHealth>({-1, 0, 0}, 10, UnitType::FootSoldier, content::kArmyLayer);
  // At 9 units this enemy lies outside the blast radius of 3 and must keep its health, although
  // its layer and side match.
  AlliesHealth* enemyFar = MakeUnit<EnemiesHealth>({9, 0, 0}, 10, UnitType::FootSoldier, content::kEnemyLayer);
  GameObject* figure = GameObject::Create("Figure");
  figure->SetLayer(content::kArmyLayer);
  figure->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
  auto* figureHealth = figure->AddComponent<healthctr>();
  figure->transform()->SetPosition({0, 0, 1});
  Step(1);

  AllyBulletScript* ally = MakeBullet<AllyBulletScript>({0, 1, 0}, enemyNear->transform(), 3);
  ally->isAOE = true;
  ally->AOERadius = 3.0f;
  // The mask lets everything through, so only the check on sides can spare the ally and the
  // figure.
  ally->targetLayers = LayerMask::Everything;
  ally->GiveDamage();
  EXPECT_EQ(enemyNear->currentHealth, 7);
  EXPECT_EQ(allyNear->currentHealth, 10);
  EXPECT_EQ(enemyFar->currentHealth, 10);
  EXPECT_EQ(figureHealth->health, figureHealth->maxHealth);

  BulletScript* enemyShell = MakeBullet({0, 1, 0}, allyNear->transform(), 2);
  enemyShell->isAOE = true;
  enemyShell->AOERadius = 3.0f;
  // The near enemy is still within the radius, but its layer is not in the mask, so it keeps the 7
  // points left by the first blast.
  enemyShell->targetLayers = LayerMask::GetMask({layers::kArmy});
  enemyShell->GiveDamage();
  EXPECT_EQ(allyNear->currentHealth, 8);
  EXPECT_EQ(figureHealth->health, figureHealth->maxHealth - 2);
  EXPECT_EQ(enemyNear->currentHealth, 7);
}

// The unit's area flag only ever switches area damage on.
TEST_F(CombatTest, ShootingHandsOverDamageAndRadiusButNeverClearsTheTemplatesAreaFlag) {
  struct Case {
    bool templateAOE, unitAOE, expected;
  };
  // The expected flag is the template's or the unit's: either one switches area damage on, and a
  // unit's false leaves a template's true in place.
  for (const Case& c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
    const Prefab* shell = PrefabRegistry::Register(
        "test_shell", {"Shell", [c](GameObject* g) { g->AddComponent<BulletScript>()->isAOE = c.templateAOE; }});
    GameObject* shooter = GameObject::Create("Shooter");
    auto* gun = shooter->AddComponent<UnitShooting>();
    gun->bulletTemplate = shell;
    gun->bulletDamage = 6;
    gun->AOERadius = 4.5f;
    gun->isAOE = c.unitAOE;
    gun->shootingParticles = impact;
    Transform* target = GameObject::Create("Target")->transform();
    Step(1);
    // No frame passes between the shot and the checks, so everything must be handed over inside
    // Shoot.
    GameObject* shot = gun->Shoot(target);
    ASSERT_TRUE(shot);
    auto* b = shot->GetComponent<BulletScript>();
    EXPECT_EQ(b->isAOE, c.expected) << c.templateAOE << c.unitAOE;
    EXPECT_EQ(b->bulletDamage, 6);
    EXPECT_FLOAT_EQ(b->AOERadius, 4.5f);
    EXPECT_TRUE(b->canMove);
    EXPECT_EQ(b->currentTarget.get(), target);
  }
  // The shells have no impact effect of their own, so the three markers come from the three muzzle
  // flashes.
  EXPECT_EQ(Marker::made, 3) << "one muzzle effect per shot";
}

// An allied tank leaves its wreck where it died and leaves the tank list in the same frame.
TEST_F(CombatTest, AlliedTankDeathReleasesTheWreckAndLeavesTheListAtOnce) {
  GameObject* managerObject = GameObject::Create("Army");
  auto* army = managerObject->AddComponent<ArmySpawnManager>();
  const Prefab* tank = PrefabRegistry::Register("test_tank", {"Tank", [this](GameObject* g) {
                                                                g->AddComponent<CapsuleCollider>();
                                                                auto* h = g->AddComponent<AllyTankHealth>();
                                                                h->unitType = UnitType::Tank;
                                                                h->maxHealth = 8;
                                                                h->destroyParticles = impact;
                                                                GameObject* wreck =
                                                                    GameObject::Create("Wreck", g->transform());
                                                                wreck->SetActive(false);
                                                                h->deadTank = wreck->transform();
                                                                g->AddComponent<TankStateController>();
                                                              }});
  army->tankSoldiers = {tank};
  // With the count at 1 before the tank joins, its death is not that of the last ally, and the
  // count is back at 1 afterwards.
  army->currentSpawnNumber = 1;  // a soldier is still alive elsewhere
  GameObject* unit = army->SpawnTank(0, {5, 0, 7});
  Ref<GameObject> unitRef = unit;
  Step(1);
  auto* h = unit->GetComponent<AllyTankHealth>();
  // The wreck is looked up before the hit because the health component goes away with the tank,
  // while the wreck stays.
  Transform* wreck = h->deadTank.get();
  // The tank is moved away from its spawn place so that the wreck's position shows where it died
  // and not where it was made.
  unit->transform()->SetPosition({6, 0, 8});
  h->TakeDamage(8);
  EXPECT_TRUE(army->spawnedTankSoldiers.empty());
  EXPECT_EQ(army->currentSpawnNumber, 1);
  EXPECT_EQ(army->numberOfAlliesDied, 1);
  EXPECT_TRUE(wreck->gameObject()->activeSelf());
  // Without a parent the wreck is not freed along with the tank.
  EXPECT_EQ(wreck->parent(), nullptr);
  EXPECT_EQ(wreck->position(), Vector3(6, 0, 8));
  EXPECT_EQ(Marker::made, 1);
  Step(1);
  EXPECT_FALSE(unitRef) << "tanks go at once";
}

TEST_F(CombatTest, EnemyTankVanishesAtOnceWithWreckAndNoCoin) {
  EnemyTankHealth* h = MakeUnit<EnemyTankHealth>({3, 0, 3}, 5, UnitType::Tank);
  GameObject* wreck = GameObject::Create("Wreck", h->transform());
  wreck->SetActive(false);
  h->deadTankTransform = wreck->transform();
  h->destroyParticles = impact;
  GameObject* coin = GameObject::Create("Coin", h->transform());
  // The coin is set up as for a soldier, to show that this health class does not release it.
  coin->SetActive(false);
  h->coin = coin->transform();
  Ref<GameObject> unit = h->gameObject();
  Ref<GameObject> coinRef = coin;
  Step(1);
  // 9 points against 5 also cover a hit larger than the remaining health.
  h->TakeDamage(9);
  EXPECT_TRUE(wreck->activeSelf());
  EXPECT_EQ(wreck->transform()->parent(), nullptr);
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(Marker::made, 1);
  Step(1);
  EXPECT_FALSE(unit);
  EXPECT_FALSE(coinRef) << "the coin stays a child and goes with the tank";
}

}  // namespace
}  // namespace fl::test

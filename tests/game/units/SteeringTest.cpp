// The direct-steering controllers, their rounds and the humanoid controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnitsFixture.h"
#include "content/level/LevelContent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/Prefab.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Tags.h"
#include "game/level/EnemyHolder.h"
#include "game/level/EnemySpawnManager.h"
#include "game/player/healthctr.h"
#include "game/ui/older/UiManager.h"
#include "game/units/AlliesHealth.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/FootSoldierAI.h"
#include "game/units/ai/EnemySoldierStateController.h"
#include "game/units/armycontroller.h"
#include "game/units/bulletctr.h"
#include "game/units/bullettank.h"
#include "game/units/bullettankenem.h"
#include "game/units/enemyarmy.h"
#include "game/units/tankctr.h"
#include "game/units/tankenem.h"

namespace fl::test {
namespace {

constexpr uint32_t kArmyMask = 1u << content::kArmyLayer;
constexpr uint32_t kEnemyMask = 1u << content::kEnemyLayer;

// Records the game time at which each copy of a template is made.
struct Stamp : Behaviour {
  static inline std::vector<double> made;
  void Awake() override { made.push_back(Time::time); }
};

class SteeringTest : public UnitsFixture {
 protected:
  void SetUp() override {
    UnitsFixture::SetUp();
    Stamp::made.clear();
    ui = GameObject::Create("UiManager")->AddComponent<UiManager>();
    army = GameObject::Create("ArmySpawnManager")->AddComponent<ArmySpawnManager>();
    stamp = PrefabRegistry::Register("test_stamp", {"Stamp", [](GameObject* g) { g->AddComponent<Stamp>(); }});
  }

  // A unit on `layer` with a capsule and hit points, child 0 a plain model.
  GameObject* MakeTarget(Vector3 at, int layer, int hp = 100, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create("Target", parent);
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    go->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto* h = go->AddComponent<healthctr>();
    h->maxHealth = hp;
    h->health = hp;
    return go;
  }

  // An enemy zone: tagged, child 0 its marker, then `units` enemies with hit points.
  GameObject* MakeZone(Vector3 at, int units, int hp = 100) {
    GameObject* zone = GameObject::Create("Zone");
    zone->SetTag(tags::kEnemyZone);
    zone->transform()->SetPosition(at);
    GameObject::Create("Marks", zone->transform());
    for (int i = 0; i < units; ++i)
      MakeTarget(at + Vector3(static_cast<float>(i), 0, 0), content::kEnemyLayer, hp, zone->transform());
    return zone;
  }

  // A unit with the four-child layout: model with the steering animator, effect, body.
  GameObject* MakeSteeringUnit(const char* name, Vector3 at, int layer, int hp) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    GameObject* model = GameObject::Create("Model", go->transform());
    auto ctrl = AnimatorController::Create("Steer");
    for (const char* s : {"run", "idle", "fire", "firerun"}) ctrl->AddState(s, ProceduralClips::Idle("", 0.01f, 1.0f));
    model->AddComponent<Animator>()->SetRuntimeAnimatorController(ctrl);
    GameObject::Create("Effect", go->transform())->SetActive(false);
    GameObject::Create("Body", go->transform())->SetActive(false);
    go->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto* h = go->AddComponent<healthctr>();
    h->maxHealth = hp;
    h->health = hp;
    return go;
  }

  UiManager* ui = nullptr;
  ArmySpawnManager* army = nullptr;
  const Prefab* stamp = nullptr;
};

// The allied controllers vanish in the frame the flag is captured; the army's counts do not move.
TEST_F(SteeringTest, FlagDownRemovesAlliesUncounted) {
  for (bool tank : {false, true}) {
    GameObject* unit = MakeSteeringUnit("Ally", {}, content::kArmyLayer, 10);
    if (tank)
      unit->AddComponent<tankctr>();
    else
      unit->AddComponent<armycontroller>();
    army->currentSpawnNumber = 1;
    army->numberOfAlliesDied = 0;
    ui->flagdown = false;
    Step(2);
    Ref<GameObject> ref = unit;
    ASSERT_TRUE(ref);
    ui->flagdown = true;
    Step(1);
    EXPECT_FALSE(ref) << (tank ? "tankctr" : "armycontroller");
    EXPECT_EQ(army->currentSpawnNumber, 1);
    EXPECT_EQ(army->numberOfAlliesDied, 0);
  }
}

// An allied death through hit points is counted once and leaves the dead body in the world.
TEST_F(SteeringTest, AllyDeathIsCountedAndLeavesItsBody) {
  GameObject* unit = MakeSteeringUnit("Ally", {}, content::kArmyLayer, 5);
  unit->AddComponent<armycontroller>();
  army->currentSpawnNumber = 2;
  Step(1);
  Ref<Transform> body = unit->transform()->GetChild(2);
  Ref<Transform> effect = unit->transform()->GetChild(1);
  unit->GetComponent<healthctr>()->TakeDamage(5);
  Step(1);
  EXPECT_EQ(army->currentSpawnNumber, 1);
  EXPECT_EQ(army->numberOfAlliesDied, 1);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->parent(), nullptr);
  EXPECT_TRUE(body->gameObject()->activeSelf());
  EXPECT_TRUE(effect && effect->parent() == nullptr && effect->gameObject()->activeSelf());
  Step(1);
  EXPECT_EQ(army->numberOfAlliesDied, 1);
}

// The first zone is the starting candidate even when empty; a later one wins only
// when it is strictly nearer and has units.
TEST_F(SteeringTest, ZoneChoiceStartsFromTheFirstZone) {
  struct Case {
    float emptyAt, fullAt;
    bool choosesFull;
  };
  for (const Case& c : {Case{20, 5, true}, Case{5, 20, false}}) {
    GameObject* empty = MakeZone({c.emptyAt, 0, 0}, 0);
    GameObject* full = MakeZone({-c.fullAt, 0, 0}, 2);
    GameObject* unit = MakeSteeringUnit("Ally", {}, content::kArmyLayer, 10);
    auto* ctl = unit->AddComponent<armycontroller>();
    ui->fight = true;
    Step(2);
    EXPECT_EQ(ctl->enemplace.get(), (c.choosesFull ? full : empty)->transform()) << c.emptyAt;
    EXPECT_EQ(static_cast<bool>(ctl->enem), c.choosesFull) << "a target only from a zone with units within 9";
    ui->fight = false;
    DestroyImmediate(unit);
    DestroyImmediate(empty);
    DestroyImmediate(full);
  }
}

// Shots come every fire interval give or take 0.05 s, at the boosted rate once boosted.
TEST_F(SteeringTest, FireIntervalStaysWithinItsJitter) {
  MakeZone({0, 0, 5}, 1, 1000);
  GameObject* unit = MakeSteeringUnit("Ally", {}, content::kArmyLayer, 10);
  auto* ctl = unit->AddComponent<armycontroller>();
  ctl->bullet = stamp;
  ui->fight = true;
  StepSeconds(5.0f);
  ctl->SetBoostedFireRate(true);
  const size_t normal = Stamp::made.size();
  StepSeconds(5.0f);
  ASSERT_GE(normal, 8u);
  const float frame = frameStep + 1e-4f;
  std::vector<double> gaps;
  for (size_t i = 1; i < Stamp::made.size(); ++i) {
    const double gap = Stamp::made[i] - Stamp::made[i - 1];
    const double rate = i < normal ? 0.5 : 0.4;
    if (i == normal) continue;  // straddles the switch
    EXPECT_GE(gap, rate - 0.05 - frame) << i;
    EXPECT_LE(gap, rate + 0.05 + frame) << i;
    gaps.push_back(gap);
  }
  EXPECT_NE(*std::min_element(gaps.begin(), gaps.end()), *std::max_element(gaps.begin(), gaps.end()))
      << "the interval is drawn anew for every shot";
}

// An enemy soldier drops a target that walked beyond 10 at its next shot and takes
// a new one from the colliders within 10.
TEST_F(SteeringTest, EnemySoldierDropsATargetBeyondTen) {
  GameObject* first = MakeTarget({0, 0, 5}, content::kArmyLayer);
  GameObject* unit = MakeSteeringUnit("Enemy", {}, content::kEnemyLayer, 6);
  auto* ctl = unit->AddComponent<enemyarmy>();
  ctl->lr = kArmyMask;
  ctl->bullet = stamp;
  ctl->shootingWaitTimeMin = ctl->shootingWaitTimeMax = 0.5f;
  Step(2);
  ASSERT_EQ(ctl->enem.get(), first);
  first->transform()->SetPosition({0, 0, 12});
  GameObject* second = MakeTarget({4, 0, 0}, content::kArmyLayer);
  const size_t shots = Stamp::made.size();
  StepSeconds(0.55f);
  EXPECT_EQ(Stamp::made.size(), shots) << "no round at a target beyond 10";
  Step(2);
  EXPECT_EQ(ctl->enem.get(), second);
  StepSeconds(0.6f);
  EXPECT_GT(Stamp::made.size(), shots);
}

// Enemy deaths reach the zone and the manager in the frame they happen: kill, zone, tile.
TEST_F(SteeringTest, EnemyDeathReachesOnTileWonInOneFrame) {
  auto* manager = GameObject::Create("EnemySpawnManager")->AddComponent<EnemySpawnManager>();
  const Prefab* enemy = PrefabRegistry::Register("test_steer_enemy", {"SteerEnemy", [](GameObject* g) {
                                                                        g->SetLayer(content::kEnemyLayer);
                                                                        g->AddComponent<CapsuleCollider>();
                                                                        g->AddComponent<healthctr>()->maxHealth = 6;
                                                                        g->AddComponent<enemyarmy>();
                                                                      }});
  manager->enemyTypes = {enemy, enemy, enemy};
  GameObject* zone = GameObject::Create("Zone");
  auto* holder = zone->AddComponent<EnemyHolder>();
  holder->positionHolder = GameObject::Create("Stands", zone->transform())->transform();
  GameObject::Create("Stand", holder->positionHolder.get());
  std::vector<std::string> order;
  manager->onEnemyKill.Add(this, [&order](Transform*) { order.push_back("kill"); });
  manager->onEnemyZoneDestroyed.Add(this, [&order](Transform*) { order.push_back("zone"); });
  manager->onTileWon.Add(this, [&order] { order.push_back("tile"); });
  StepSeconds(0.3f);
  ASSERT_EQ(holder->spawnedEnemies.size(), 1u);
  holder->spawnedEnemies.front()->GetComponent<healthctr>()->TakeDamage(6);
  Step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"kill", "zone", "tile"}));
  EXPECT_TRUE(manager->IsAllEnemiesDead());
}

// A zone hands out only allies that still exist: the direct-steering ones die without a callback.
TEST_F(SteeringTest, ZoneSkipsAlliesThatAreGone) {
  auto* holder = GameObject::Create("Zone")->AddComponent<EnemyHolder>();
  GameObject* gone = MakeTarget({}, content::kArmyLayer);
  GameObject* live = MakeTarget({}, content::kArmyLayer);
  holder->validTargets = {gone->transform(), live->transform()};
  Destroy(gone);
  Step(1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(holder->ShareRandomUnit(), live->transform());
  EXPECT_TRUE(holder->IsTargetAvailable());
  Destroy(live);
  Step(1);
  EXPECT_EQ(holder->ShareRandomUnit(), nullptr);
  EXPECT_FALSE(holder->IsTargetAvailable());
}

// A zone gives a direct-steering enemy its stand position and does not treat it as an AI unit.
TEST_F(SteeringTest, ZonePrefersTheSteeringInterface) {
  auto* manager = GameObject::Create("EnemySpawnManager")->AddComponent<EnemySpawnManager>();
  const Prefab* both = PrefabRegistry::Register("test_both", {"Both", [](GameObject* g) {
                                                                g->AddComponent<enemyarmy>();
                                                                g->AddComponent<EnemySoldierStateController>();
                                                              }});
  manager->enemyTypes = {both, both, both};
  GameObject* zone = GameObject::Create("Zone");
  zone->transform()->SetPosition({10, 0, 0});
  auto* holder = zone->AddComponent<EnemyHolder>();
  holder->positionHolder = GameObject::Create("Stands", zone->transform())->transform();
  GameObject::Create("Stand", holder->positionHolder.get())->transform()->SetLocalPosition({2, 3, 4});
  Step(1);
  ASSERT_EQ(holder->spawnedEnemies.size(), 1u);
  Transform* e = holder->spawnedEnemies.front().get();
  const Vector3 v = e->GetComponent<enemyarmy>()->v;
  EXPECT_FLOAT_EQ(v.x, 12);
  EXPECT_FLOAT_EQ(v.y, 0);
  EXPECT_FLOAT_EQ(v.z, 4);
  EXPECT_EQ(e->GetComponent<EnemySoldierStateController>()->onUnitDead.Count(), 0);
}

// The allied shell costs every unit of the target's zone 3, never the zone's marker.
TEST_F(SteeringTest, AllyShellHurtsTheWholeZone) {
  GameObject* zone = MakeZone({0, 0, 8}, 3);
  auto* marker = zone->transform()->GetChild(0)->gameObject()->AddComponent<healthctr>();
  GameObject* go = GameObject::Create("Shell");
  auto* shell = go->AddComponent<bullettank>();
  shell->layer = kEnemyMask;
  shell->g = zone->transform()->GetChild(1)->gameObject();
  shell->destroyedParticles = stamp;
  Ref<GameObject> ref = go;
  StepSeconds(1.0f);
  EXPECT_FALSE(ref);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(zone->transform()->GetChild(i)->GetComponent<healthctr>()->health, 97) << i;
  EXPECT_EQ(marker->health, marker->maxHealth);
  EXPECT_EQ(Stamp::made.size(), 1u) << "the destruction effect, once";
}

// The enemy shell: 10 to the unit it strikes, 5 to others within 6, nothing further out.
TEST_F(SteeringTest, EnemyShellHitsTwiceDirectlyAndOnceAround) {
  GameObject* struck = MakeTarget({0, 0, 8}, content::kArmyLayer);
  GameObject* near = MakeTarget({0, 0, 12}, content::kArmyLayer);
  GameObject* far = MakeTarget({9, 0, 8}, content::kArmyLayer);
  GameObject* go = GameObject::Create("Shell");
  auto* shell = go->AddComponent<bullettankenem>();
  shell->layer = kArmyMask;
  shell->g = struck;
  StepSeconds(1.0f);
  EXPECT_EQ(struck->GetComponent<healthctr>()->health, 90);
  EXPECT_EQ(near->GetComponent<healthctr>()->health, 95);
  EXPECT_EQ(far->GetComponent<healthctr>()->health, 100);
}

// The soldier round damages both kinds of health; one that hits nothing lasts 1 s.
TEST_F(SteeringTest, SoldierRoundHurtsBothKindsAndExpires) {
  GameObject* figure = MakeTarget({0, 0, 6}, content::kArmyLayer);
  GameObject* ally = GameObject::Create("Ally");
  ally->SetLayer(content::kArmyLayer);
  ally->transform()->SetPosition({6, 0, 0});
  ally->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
  auto* allyHealth = ally->AddComponent<AlliesHealth>();
  allyHealth->maxHealth = 10;
  for (GameObject* target : {figure, ally}) {
    auto* b = GameObject::Create("Round")->AddComponent<bulletctr>();
    b->layer = kArmyMask;
    b->bulletDamage = 2;
    b->g = target;
  }
  StepSeconds(0.8f);
  EXPECT_EQ(figure->GetComponent<healthctr>()->health, 98);
  EXPECT_EQ(allyHealth->currentHealth, 8);

  GameObject* ghost = MakeTarget({0, 0, -30}, content::kEnemyLayer);  // not on the round's layer
  GameObject* go = GameObject::Create("Round");
  auto* b = go->AddComponent<bulletctr>();
  b->layer = kArmyMask;
  b->g = ghost;
  Ref<GameObject> ref = go;
  StepSeconds(0.9f);
  EXPECT_TRUE(ref);
  StepSeconds(0.2f);
  EXPECT_FALSE(ref);
}

// Idle finds a target, Moving closes in, Attacking fires at its rate and chases a
// target that backs off; a lost target sends it back to Idle. Entry plays the state's animation.
TEST_F(SteeringTest, FootSoldierWalksItsStates) {
  GameObject* foe = MakeTarget({0, 0, 4}, content::kEnemyLayer);
  GameObject* unit = MakeSteeringUnit("Humanoid", {}, content::kArmyLayer, 10);
  auto* ai = unit->AddComponent<FootSoldierAI>();
  ai->anim = unit->transform()->GetChild(0)->GetComponent<Animator>();
  ai->enemyLayermask = kEnemyMask;
  ai->attackingDistance = 2;
  ai->stoppingDistance = 5;
  Step(1);
  EXPECT_EQ(ai->currentState, AIStates::Moving);
  EXPECT_EQ(ai->target.get(), foe->transform());
  EXPECT_EQ(ai->anim->GetCurrentStateName(), "run");
  foe->transform()->SetPosition({0, 0, 1.5f});
  Step(1);
  EXPECT_EQ(ai->currentState, AIStates::Attacking);
  EXPECT_EQ(ai->anim->GetCurrentStateName(), "fire");
  Step(1);
  const float next = ai->nextShotTime;
  EXPECT_NEAR(next, Time::time + ai->fireRate, frameStep + 1e-4f);
  Step(3);
  EXPECT_FLOAT_EQ(ai->nextShotTime, next) << "no shot before the fire rate has passed";
  foe->transform()->SetPosition({0, 0, 6});
  Step(1);
  EXPECT_EQ(ai->currentState, AIStates::Moving);
  Destroy(foe);
  Step(2);
  EXPECT_EQ(ai->currentState, AIStates::Idle);
  EXPECT_FALSE(ai->aiStateChangedNow);
}

}  // namespace
}  // namespace fl::test

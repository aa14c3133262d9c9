// The authored unit content: templates, AI state files and the army base.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "content/economy/BaseTuning.h"
#include "content/units/ArmyBase.h"
#include "content/units/UnitTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/Tags.h"
#include "game/presentation/SoundManager.h"
#include "game/units/AllyBulletScript.h"
#include "game/units/AllyTankHealth.h"
#include "game/units/AnimationHandler.h"
#include "game/units/ArmySpawnManager.h"
#include "game/units/EnemyTankHealth.h"
#include "game/units/MarchLineManager.h"
#include "game/units/UnitShooting.h"
#include "game/units/ai/AIActions.h"
#include "game/units/ai/AIAssets.h"
#include "game/units/ai/StateController.h"
#include "game/units/instantarmy.h"
#include "game/units/tankinstant.h"
#include "support/GameSounds.h"
#include "tests/game/units/UnitsFixture.h"

namespace fl::test {
namespace {

// Registers the unit templates before every test, after the base fixture is set up. A failed
// registration is fatal in SetUp, so the test body is then skipped instead of reporting missing
// prefabs.
class ContentTest : public UnitsFixture {
 protected:
  void SetUp() override {
    UnitsFixture::SetUp();
    std::string error;
    ASSERT_TRUE(content::RegisterUnitTemplates(&error)) << error;
  }
};

TEST_F(ContentTest, EveryUnitTemplateIsCompleteAndTuned) {
  // What sets one unit apart from the others; checks that hold for all units are written straight
  // into the loop.
  struct Case {
    const char* id;
    int layer;
    UnitType type;
    const char* coinTag;  // nullptr: drops no coin
    bool areaDamage;
  };
  const Case cases[] = {
      {"ally_soldier", content::kArmyLayer, UnitType::FootSoldier, nullptr, false},
      {"ally_tank", content::kArmyLayer, UnitType::Tank, nullptr, true},
      {"enemy_soldier", content::kEnemyLayer, UnitType::FootSoldier, tags::kSilverCoin, false},
      {"enemy_big_soldier", content::kEnemyLayer, UnitType::BigSoldier, tags::kGoldCoin, false},
      {"enemy_tank", content::kEnemyLayer, UnitType::Tank, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Prefab* p = PrefabRegistry::Find(c.id);
    ASSERT_TRUE(p);
    // The checks run on an instance rather than on the prefab, so they also cover what
    // instantiating has to carry over, such as the links between components.
    GameObject* unit = Instantiate(p, {}, Quaternion::identity());
    EXPECT_EQ(unit->layer(), c.layer);
    EXPECT_TRUE(unit->GetComponent<CapsuleCollider>());
    EXPECT_TRUE(unit->GetComponent<NavMeshAgent>());
    auto* sc = unit->GetComponent<StateController>();
    ASSERT_TRUE(sc);
    EXPECT_TRUE(sc->currentState);
    EXPECT_TRUE(sc->remainInState);
    // The start state and the state that stands for staying put must be two different ones.
    EXPECT_NE(sc->currentState, sc->remainInState);
    EXPECT_GT(sc->shootingSpeed, 0.0f);
    // The limit is the zone radius, and it is strict: a shooting distance of exactly 15 fails, as
    // it does when the tuning files are loaded.
    EXPECT_LT(sc->shootingDistance, 15.0f);
    EXPECT_EQ(sc->agent(), unit->GetComponent<NavMeshAgent>());
    // The speed is held in two places, on the agent and on the controller, and a template must
    // give both the same value.
    EXPECT_FLOAT_EQ(sc->agent()->speed, sc->movingSpeed);
    auto* health = unit->GetComponent<AlliesHealth>();
    ASSERT_TRUE(health);
    EXPECT_EQ(health->unitType, c.type);
    EXPECT_GT(health->maxHealth, 0);
    if (c.coinTag) {
      ASSERT_TRUE(health->coin);
      EXPECT_EQ(health->coin->gameObject()->tag(), c.coinTag);
      // The coin travels with the living unit as an inactive object, so it must not be active on a
      // fresh instance.
      EXPECT_FALSE(health->coin->gameObject()->activeSelf());
      auto* trigger = health->coin->gameObject()->GetComponent<Collider>();
      ASSERT_TRUE(trigger);
      EXPECT_TRUE(trigger->isTrigger());
    } else {
      EXPECT_FALSE(health->coin);
    }
    if (c.type == UnitType::Tank) {
      // Ally and enemy tanks keep their wreck in different members of different classes, so both
      // casts are tried. If neither fits, `wreck` is null and the assertion below fails.
      auto* allyTank = dynamic_cast<AllyTankHealth*>(health);
      auto* enemyTank = dynamic_cast<EnemyTankHealth*>(health);
      Transform* wreck = allyTank ? allyTank->deadTank.get() : enemyTank ? enemyTank->deadTankTransform.get() : nullptr;
      ASSERT_TRUE(wreck);
      // Like the coin, the wreck is part of the unit from the start and has to begin inactive.
      EXPECT_FALSE(wreck->gameObject()->activeSelf());
    }
    auto* gun = unit->GetComponent<UnitShooting>();
    ASSERT_TRUE(gun);
    ASSERT_TRUE(gun->bulletTemplate);
    EXPECT_TRUE(gun->shootingParticles);
    EXPECT_TRUE(gun->bulletSpawnPoint);
    EXPECT_EQ(gun->isAOE, c.areaDamage);
    // Makes a shot from the gun's own template, so the checks below see the bullet that this unit
    // is set up to fire.
    GameObject* shot = Instantiate(gun->bulletTemplate, {}, Quaternion::identity());
    auto* bullet = shot->GetComponent<BulletScript>();
    ASSERT_TRUE(bullet);
    EXPECT_TRUE(bullet->impactParticles);
    // Compares two yes/no answers, so it checks both directions: units on the army layer must fire
    // an AllyBulletScript, and enemy units must not.
    EXPECT_EQ(dynamic_cast<AllyBulletScript*>(bullet) != nullptr, c.layer == content::kArmyLayer);
    auto* handler = unit->GetComponent<AnimationHandler>();
    ASSERT_TRUE(handler);
    ASSERT_TRUE(handler->anim);
    // The states are looked up by name, so a renamed state in an animator shows up here. An index
    // of 0 or more counts as found.
    for (const char* state : {"Run", "Idle", "Shoot", "WeaponIdle", "Dead"})
      EXPECT_GE(handler->anim->runtimeAnimatorController()->FindState(state), 0) << state;
  }
}

// Many units fire at once, so their shots are quiet; with sound effects off they are silent.
TEST_F(ContentTest, UnitShotsPlayTheShotQuietlyAndFollowTheSoundSetting) {
  // Added before the clip is looked up and before units are made, as both checks below depend on
  // the game's sounds.
  SoundManager* sounds = AddGameSoundManager();
  Step();
  ASSERT_TRUE(SoundManager::FindClip("shot"));
  for (int setting : {1, 0}) {
    SCOPED_TRACE(setting);
    // Written before the units are made. New units are created for each setting, so this covers
    // the volume a unit starts with, not a change during its life.
    PlayerPrefs::SetInt(SoundManager::Sound, setting);
    for (const char* id : {"ally_soldier", "enemy_tank"}) {
      GameObject* unit = Instantiate(PrefabRegistry::Find(id), {}, Quaternion::identity());
      auto* gun = unit->GetComponent<UnitShooting>();
      ASSERT_TRUE(gun && gun->bulletSound) << id;
      EXPECT_EQ(gun->bulletSound->clip(), SoundManager::FindClip("shot")) << id;
      // A quarter of full volume with sound on, and exactly zero with it off; the clip stays
      // assigned in both cases.
      EXPECT_FLOAT_EQ(gun->bulletSound->volume(), setting == 1 ? 0.25f : 0.0f) << id;
    }
  }
  (void)sounds;
}

// Targeting actions subscribe each time they run and the marching claim takes a
// point each time, so they belong in enter actions; start states pick no target
// (an enemy does not know its zone yet); tanks never claim waiting points.
TEST_F(ContentTest, StateFilesKeepClaimsAndTargetingInEnterActions) {
  // Actions are matched by name, so a renamed action has to be renamed here too, or its rule
  // silently stops applying.
  const std::set<std::string> enterOnly = {"AllyRequestMarchingPosition", "AllyRequestTarget", "EnemySelectTarget"};
  int states = 0;
  // Goes through the states that SetUp loaded along with the unit templates.
  for (AIState* s : AssetDatabase::All<AIState>()) {
    ++states;
    for (const AIActionBase* a : s->stateActions) EXPECT_FALSE(enterOnly.count(a->name)) << s->name << " " << a->name;
    for (const AIActionBase* a : s->stateExitActions) EXPECT_FALSE(enterOnly.count(a->name)) << s->name;
    // Both flags come from the state's name and can hold together: a state called "AllyTank.Start"
    // may neither pick a target nor claim a marching position.
    const bool start = s->name.ends_with(".Start");
    const bool tank = s->name.starts_with("AllyTank");
    for (const AIActionBase* a : s->stateEnterActions) {
      if (start) {
        EXPECT_NE(a->name, "AllyRequestTarget") << s->name;
        EXPECT_NE(a->name, "EnemySelectTarget") << s->name;
      }
      if (tank) {
        EXPECT_NE(a->name, "AllyRequestMarchingPosition") << s->name;
      }
    }
    for (const AITransition& t : s->transitions) {
      EXPECT_TRUE(t.decision) << s->name;
      // Both outcomes must lead to a real state, so a transition that wants to stay has to name
      // the remain state rather than leave a side out.
      EXPECT_TRUE(t.trueState && t.falseState) << s->name << ": stays go through the template's remainInState";
    }
  }
  // The loops above pass when there is nothing to check, so at least 25 states are required.
  EXPECT_GE(states, 5 * 5);
}

TEST_F(ContentTest, BadStateFilesNameTheFileAndThePath) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Each text has a single fault and is otherwise consistent. The second, for example, names an
  // existing state "Y.R" as its target, so the unknown decision is what gets reported. The state
  // names start with a different letter in each case, which keeps the cases apart.
  const Case cases[] = {
      {R"({"remainInState":"X.R","states":[{"name":"X.R"},{"name":"X.A","stateActions":["Fly"]}]})",
       "$.states[1].stateActions[0]: unknown action \"Fly\""},
      {R"({"remainInState":"Y.R","states":[{"name":"Y.R","transitions":[{"decision":"Guess","trueState":"Y.R"}]}]})",
       "$.states[0].transitions[0].decision: unknown decision \"Guess\""},
      {R"({"remainInState":"Z.R","states":[{"name":"Z.R","transitions":[{"decision":"IsGameOver","trueState":"Nowhere"}]}]})",
       "$.states[0].transitions[0].trueState: unknown state \"Nowhere\""},
      {R"({"remainInState":"W.Missing","states":[{"name":"W.R"}]})", "$.remainInState: unknown state"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The counter gives each case its own file, so the name found in the message belongs to this
    // case.
    const std::string file = dataDir + "/bad" + std::to_string(i++) + ".json";
    std::ofstream(file) << c.json;
    AssetErrors errors;
    EXPECT_FALSE(LoadAIStateFile(file, &errors)) << c.json;
    // Fatal, because first() is read right after this and needs a message to return.
    ASSERT_FALSE(errors.ok());
    EXPECT_NE(errors.first().find(file), std::string::npos) << errors.first();
    // Looks for the text inside the first message, so the fault must be reported first, but words
    // around it are allowed.
    EXPECT_NE(errors.first().find(c.expected), std::string::npos) << errors.first();
  }
}

TEST_F(ContentTest, ArmyBaseHoldsTheLineBuildingsAndSpawner) {
  GameObject* base = GameObject::Create("Base");
  // Away from the origin, so the world positions compared below differ from positions relative to
  // the base.
  base->transform()->SetPosition({0, 0, 100});
  content::BuildArmyBase(base->transform());
  // The two manager instances are looked up after a step has run, not straight after building.
  Step(1);
  ASSERT_TRUE(MarchLineManager::instance);
  MarchLineManager* line = MarchLineManager::instance.get();
  // The full set of wait points is built at once, while the number in use starts lower, at the
  // layout's marchLineStart.
  EXPECT_EQ(line->waitPoints.size(), static_cast<size_t>(MarchLineManager::kMaxWaitPoints));
  EXPECT_EQ(line->activatedDotNumber, content::Layout().marchLineStart) << "a fresh game's line";
  // The marking starts at the first row and grows away from it along the line.
  Transform* bg = line->waitAreaBackground.get();
  ASSERT_TRUE(bg);
  const Vector3 front = line->waitPoints[0]->position();
  // Needs at least 36 wait points; any point further down the line would give the same direction.
  const Vector3 back = line->waitPoints[35]->position();
  const Vector3 along = bg->TransformDirection({0, 1, 0});
  // A positive dot product means that the marking's local up axis points from the first point
  // towards the later ones. If the marking were turned round, the sign would flip: with the points
  // running along -z, an axis of (0, 0, 1) gives a negative result.
  EXPECT_GT(Vector3::Dot(along, back - front), 0.0f);
  ASSERT_TRUE(ArmySpawnManager::instance);
  // Compares pointers, so the spawner must hold the registered prefab itself. at(0) throws on an
  // empty list, which fails the test instead of reading past the end.
  EXPECT_EQ(ArmySpawnManager::instance->armySoldiers.at(0), PrefabRegistry::Find("ally_soldier"));
  EXPECT_EQ(ArmySpawnManager::instance->tankSoldiers.at(0), PrefabRegistry::Find("ally_tank"));
  auto barracks = base->GetComponentsInChildren<instantarmy>();
  auto factories = base->GetComponentsInChildren<tankinstant>();
  // These counts are fatal because element 0 is read below; they also catch a building that was
  // placed twice.
  ASSERT_EQ(barracks.size(), 1u);
  ASSERT_EQ(factories.size(), 1u);
  EXPECT_TRUE(barracks[0]->GetComponent<NavMeshObstacle>());
  EXPECT_TRUE(factories[0]->GetComponent<NavMeshObstacle>());
  EXPECT_TRUE(barracks[0]->unitSpawnPoint);
  // A tank factory needs two places, one where the tank appears and one for its march, while the
  // barracks check asks for a spawn point.
  EXPECT_TRUE(factories[0]->spawnPos && factories[0]->marchingPosition);
}

}  // namespace
}  // namespace fl::test

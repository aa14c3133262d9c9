// The state machine of StateController: transitions, timer, master switch, death
// subscriptions and the arrival decision.
#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "game/units/EnemiesHealth.h"
#include "game/units/ai/AIActions.h"
#include "game/units/ai/AIDecisions.h"
#include "game/units/ai/EnemySoldierStateController.h"
#include "game/units/ai/SoldierStateController.h"

namespace fl::test {
namespace {

// A controller whose target choice and shots are scripted by the test.
class ScriptedController : public StateController {
 public:
  // Unset by default, in which case GetTarget leaves the controller with no target.
  Ref<Transform> nextTarget;  // what GetTarget picks
  // Game time of each Shoot call, in order, so a test can check both how many shots fell and when.
  std::vector<double> shotTimes;
  void GetTarget() override { currentTarget = nextTarget.get(); }
  void Shoot() override { shotTimes.push_back(Time::time); }
};

class StateMachineTest : public UnitsFixture {
 protected:
  // The states are assigned straight after AddComponent and before the test steps a frame, so the
  // first frame already runs the enter actions of start. A null start gives a unit without a
  // state, for tests that call the controller or an action directly.
  ScriptedController* MakeUnit(const AIState* start, const AIState* remain = nullptr, const char* name = "Unit") {
    GameObject* go = GameObject::Create(name);
    auto* c = go->AddComponent<ScriptedController>();
    c->currentState = start;
    c->remainInState = remain;
    return c;
  }
};

TEST_F(StateMachineTest, StartRunsEnterActionsOnceThenActionsBeforeTransitionsEveryFrame) {
  AIState* a = MakeState("A");
  a->stateEnterActions = {Record("enter1"), Record("enter2")};
  a->stateActions = {Record("act")};
  // Answers no and names no state for either answer, so the machine stays in A and the decision
  // only marks when transitions are checked. The first frame runs the enter actions and a full
  // update, which is why two steps give six entries.
  a->transitions = {{Decision([this](StateController*) {
                       log.push_back("decide");
                       return false;
                     }),
                     nullptr, nullptr}};
  MakeUnit(a);
  Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"enter1", "enter2", "act", "decide", "act", "decide"}));
}

// A transition landing on the current state, on remainInState or on an unset state
// runs no exit and no enter actions.
TEST_F(StateMachineTest, StayingTransitionsRunNoExitOrEnter) {
  AIState* remain = MakeState("Remain");
  AIState* a = MakeState("A");
  a->stateExitActions = {Record("exitA")};
  a->stateEnterActions = {Record("enterA")};
  remain->stateEnterActions = {Record("enterRemain")};
  const AIDecisionBase* yes = Decision([](StateController*) { return true; });
  const AIDecisionBase* no = Decision([](StateController*) { return false; });
  struct Case {
    const char* what;
    AITransition transition;
  };
  // A transition lists its decision, the state for yes and the state for no. The third row
  // therefore reaches remainInState through the no branch, while the others use the yes branch.
  const Case cases[] = {
      {"to itself", {yes, a, nullptr}},
      {"to remainInState", {yes, remain, nullptr}},
      {"false answer to remainInState", {no, nullptr, remain}},
      {"unset state", {yes, nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    a->transitions = {c.transition};
    ScriptedController* unit = MakeUnit(a, remain);
    Step(1);
    // Drops the enterA logged when the unit started, so what remains in the log can only come from
    // the transition under test.
    log.clear();
    Step(3);
    EXPECT_TRUE(log.empty()) << c.what;
    EXPECT_EQ(unit->currentState, a) << c.what;
    // All cases share state A. A unit left alive would go on running the transitions of the next
    // case and write into the same log, so it is removed and a frame passes before the next one is
    // made.
    Destroy(unit->gameObject());
    Step(1);
  }
}

// Every transition of the starting state is checked even after a change; both
// changes run their exits and enters in order and the later one stands.
TEST_F(StateMachineTest, TwoChangesInOneFrameRunInOrderAndTheLastStands) {
  AIState* a = MakeState("A");
  AIState* b = MakeState("B");
  AIState* c = MakeState("C");
  a->stateExitActions = {Record("exitA")};
  b->stateEnterActions = {Record("enterB")};
  b->stateExitActions = {Record("exitB")};
  c->stateEnterActions = {Record("enterC")};
  // B is entered and left within one pass over A's transitions, so it never gets a frame of its
  // own. If it did, actB would show up in the log.
  b->stateActions = {Record("actB")};
  c->stateActions = {Record("actC")};
  const AIDecisionBase* yes = Decision([](StateController*) { return true; });
  a->transitions = {{yes, b, nullptr}, {yes, c, nullptr}};
  ScriptedController* unit = MakeUnit(a);
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"exitA", "enterB", "exitB", "enterC"}));
  EXPECT_EQ(unit->currentState, c);
  log.clear();
  // C was entered after the actions of the previous frame had run, so its own action first appears
  // one frame later.
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"actC"}));
}

TEST_F(StateMachineTest, UpdateTimerFiresWhenTheSumReachesTheTime) {
  ScriptedController* unit = MakeUnit(nullptr);
  Step(1);
  struct Case {
    float accumulated, timerTime;
    bool fires;
    float after;
  };
  const float dt = frameStep;
  // The timer adds the frame time first, then compares, and goes back to zero when it fires.
  // Starting from 1 - dt, one call reaches 1 and fires; starting from 1 - 2dt, it reaches only 1 -
  // dt and keeps that sum.
  const Case cases[] = {
      {0.0f, 0.0f, true, 0.0f},       // 0 fires every frame
      {0.0f, 1.0f, false, dt},        // accumulates
      {1.0f - dt, 1.0f, true, 0.0f},  // reaching exactly counts
      {1.0f - 2.0f * dt, 1.0f, false, 1.0f - dt},
  };
  for (const Case& c : cases) {
    unit->timerCountdown = c.accumulated;
    // UpdateTimer is called here outside a frame, so the frame time it adds is set by hand.
    Time::deltaTime = dt;
    EXPECT_EQ(unit->UpdateTimer(c.timerTime), c.fires) << c.accumulated << " of " << c.timerTime;
    EXPECT_NEAR(unit->timerCountdown, c.after, 1e-5f);
  }
}

// Time gathered in an earlier state is not reset by a change: with shootingSpeed 1
// and 0.3 s already on the timer, the first shot comes 0.7 s into the shooting state.
TEST_F(StateMachineTest, ShotTimerCarriesOverFromTheEarlierState) {
  // At 0.05 s a frame, 6 frames make 0.3 s and 14 make 0.7 s. The fixture restarts with the new
  // step before any state or unit of this test is made.
  frameStep = 0.05f;
  TearDown();
  SetUp();
  ShootAction shoot;
  AIState* wait = MakeState("Wait");
  AIState* fire = MakeState("Fire");
  // The limit of 100 s is far out of reach, so in this state the timer only gathers time and never
  // fires or resets.
  wait->stateActions = {Action([](StateController* c) { c->UpdateTimer(100.0f); })};
  // Leaves for the shooting state in the frame the timer holds 0.3 s.
  wait->transitions = {{Decision([](StateController* c) { return c->timerCountdown >= 0.299f; }), fire, nullptr}};
  fire->stateActions = {&shoot};
  ScriptedController* unit = MakeUnit(wait);
  unit->shootingSpeed = 1.0f;
  unit->currentTarget = GameObject::Create("Target")->transform();
  // Actions run before transitions, so the sixth frame first brings the timer to 0.3 and then
  // switches state in that same frame. The threshold of 0.299 leaves room for rounding in the
  // float sum.
  Step(6);
  ASSERT_EQ(unit->currentState, fire);
  ASSERT_NEAR(unit->timerCountdown, 0.3f, 1e-4f);
  const double fireStart = Time::time;
  Step(13);  // 0.65 s into the shooting state
  EXPECT_TRUE(unit->shotTimes.empty());
  // After 13 frames the timer holds 0.3 + 0.65 = 0.95, and the 14th brings it to about 1. The
  // extra frame and the 0.051 tolerance allow for rounding that delays the shot by one frame. Had
  // the change reset the timer, it would hold only 0.75 here and no shot would have come.
  Step(2);
  ASSERT_EQ(unit->shotTimes.size(), 1u);
  EXPECT_NEAR(unit->shotTimes[0] - fireStart, 0.7, 0.051);
}

TEST_F(StateMachineTest, ShootActionWithoutTargetRunsTheTimerButFiresNothing) {
  ShootAction shoot;
  AIState* fire = MakeState("Fire");
  fire->stateActions = {&shoot};
  ScriptedController* unit = MakeUnit(fire);
  unit->shootingSpeed = 0.5f;
  Step(60);
  EXPECT_TRUE(unit->shotTimes.empty());
  // The timer still resets on reaching the shooting speed even though no shot follows, so waiting
  // without a target does not pile up time.
  EXPECT_LT(unit->timerCountdown, 0.5f);
}

// canShoot false freezes the machine in its state and drops the target every frame.
TEST_F(StateMachineTest, CanShootFalseDropsTheTargetAndRunsNothing) {
  AIState* a = MakeState("A");
  AIState* b = MakeState("B");
  a->stateActions = {Record("act")};
  // Answers yes, so if the machine ran at all while switched off, the log and the current state
  // would both give it away.
  a->transitions = {{Decision([this](StateController*) {
                       log.push_back("decide");
                       return true;
                     }),
                     b, nullptr}};
  b->stateEnterActions = {Record("enterB")};
  ScriptedController* unit = MakeUnit(a);
  unit->canShoot = false;
  Transform* target = GameObject::Create("Target")->transform();
  for (int i = 0; i < 3; ++i) {
    // Set again before each frame because the previous one cleared it; otherwise only the first
    // frame would have a target to drop.
    unit->currentTarget = target;
    Step(1);
    EXPECT_FALSE(unit->currentTarget);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(unit->currentState, a);
  // Switching back on needs no restart: the next frame runs the action, checks the transition and
  // enters B.
  unit->canShoot = true;
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"act", "decide", "enterB"}));
}

// When an enemy dies every ally that targeted it has no target in the same frame;
// allies with another target keep theirs.
TEST_F(StateMachineTest, EnemyDeathClearsEveryAllyTargetAtOnce) {
  EnemySelectTarget select;
  GameObject* enemy = GameObject::Create("Enemy");
  auto* enemyHealth = enemy->AddComponent<EnemiesHealth>();
  enemyHealth->maxHealth = 3;
  enemy->AddComponent<EnemySoldierStateController>();
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<EnemySoldierStateController>();
  std::vector<ScriptedController*> allies;
  for (int i = 0; i < 4; ++i) {
    ScriptedController* ally = MakeUnit(nullptr);
    // The first three allies pick the enemy that dies and the last one picks the other, as the
    // control.
    ally->nextTarget = (i == 3 ? other : enemy)->transform();
    allies.push_back(ally);
  }
  Step(1);
  for (ScriptedController* ally : allies) select.Act(ally);
  select.Act(allies[0]);  // a second subscription to the same target is harmless
  // Damage equal to maxHealth kills at once. No frame is stepped before the checks, so the targets
  // must be cleared inside this call.
  enemyHealth->TakeDamage(3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(allies[static_cast<size_t>(i)]->currentTarget) << i;
  EXPECT_EQ(allies[3]->currentTarget.get(), other->transform());
  // Allies 0 to 2 plus the repeated select of ally 0 make four subscriptions on this enemy, of
  // which the death leaves one.
  EXPECT_EQ(enemy->GetComponent<StateController>()->onUnitDead.Count(), 1)
      << "one stale subscription of the double select stays and is harmless";
}

TEST_F(StateMachineTest, RemovalWithoutDeathRaisesOnUnitDeadButADeadUnitDoesNot) {
  struct Case {
    const char* what;
    int damage;
    int raisedByRemoval;
  };
  const Case cases[] = {{"alive, removed", 0, 1}, {"killed, then removed", 10, 0}};
  for (const Case& c : cases) {
    GameObject* unit = GameObject::Create("Unit");
    auto* health = unit->AddComponent<EnemiesHealth>();
    health->maxHealth = 10;
    auto* sc = unit->AddComponent<EnemySoldierStateController>();
    Step(1);
    if (c.damage) health->TakeDamage(c.damage);
    int raised = 0;
    // Added after the damage, so a death raised by TakeDamage is not counted and only the removal
    // is measured. The sum grows by one only when the event passes this unit's own transform.
    sc->onUnitDead.Add(this, [&raised, unit](Transform* t) { raised += t == unit->transform(); });
    // Removes the unit within the call, so the count is final on the next line and the listener is
    // not left holding a reference to the local counter after the loop turn ends.
    DestroyImmediate(unit);
    EXPECT_EQ(raised, c.raisedByRemoval) << c.what;
  }
}

TEST_F(StateMachineTest, SoldierShootWithoutTargetLogsTheUnitName) {
  GameObject* go = GameObject::Create("Rifleman");
  auto* sc = go->AddComponent<SoldierStateController>();
  Step(1);
  Log::BeginCapture();
  sc->Shoot();
  EXPECT_TRUE(Log::CapturedContains("No target to shoot for Rifleman"));
  Log::EndCapture();
}

TEST_F(StateMachineTest, TargetDecisions) {
  NoTargetDecision noTarget;
  EnemyHasTargetDecision hasTarget;
  SoldierStateController* soldier = GameObject::Create("S")->AddComponent<SoldierStateController>();
  EnemySoldierStateController* enemy = GameObject::Create("E")->AddComponent<EnemySoldierStateController>();
  Step(1);
  // NoTargetDecision answers true when the controller has a target and false when it has none, so
  // a transition using it must put the state for a missing target on its no branch.
  EXPECT_FALSE(noTarget.Decide(soldier));
  EXPECT_FALSE(hasTarget.Decide(soldier));
  soldier->currentTarget = enemy->transform();
  EXPECT_TRUE(noTarget.Decide(soldier));
  EXPECT_TRUE(hasTarget.Decide(soldier));
  // The enemy's own target is set to show that it does not count: the answer stays false because
  // no zone backs it.
  enemy->currentTarget = soldier->transform();
  EXPECT_FALSE(hasTarget.Decide(enemy)) << "enemies ask their zone, and this one has none";
}

class ArrivalTest : public StateMachineTest {
 protected:
  void SetUp() override {
    StateMachineTest::SetUp();
    GameObject* ground = GameObject::Create("Ground");
    auto* src = ground->AddComponent<NavMeshSource>();
    src->size = {40, 1, 40};
    // The box is 1 high and centred at -0.5, so its top lies at height 0, where the units stand.
    // It reaches 20 to each side, well past the target at 6.
    src->center = {0, -0.5f, 0};
    // A fatal failure during set-up makes gtest skip the test body, so no arrival test runs
    // without a mesh.
    ASSERT_TRUE(NavMesh::Build());
  }
};

// A new destination leaves the path pending for at least that frame: no arrival yet.
TEST_F(ArrivalTest, CheckDistanceIsFalseWhilePendingAndTrueOnArrival) {
  CheckDistanceFromCurrentTarget arrived;
  GoToTargetAction go;
  GameObject* unit = GameObject::Create("Unit");
  auto* agent = unit->AddComponent<NavMeshAgent>();
  auto* sc = unit->AddComponent<ScriptedController>();
  sc->movingSpeed = 8.0f;
  Step(2);
  Transform* target = GameObject::Create("Point")->transform();
  target->SetPosition({6, 0, 0});
  sc->currentTarget = target;
  go.Act(sc);
  EXPECT_TRUE(agent->pathPending());
  EXPECT_FALSE(arrived.Decide(sc));
  Step(1);
  EXPECT_FALSE(arrived.Decide(sc)) << "still 6 m to go";
  // The limit of 240 frames ends the loop for a unit that never arrives, so the decision is asked
  // once more afterwards to tell arrival from running out of frames.
  for (int i = 0; i < 240 && !arrived.Decide(sc); ++i) {
    // Sending the same destination again must not keep the path pending for good, or the decision
    // would never turn true.
    go.Act(sc);  // re-issued every frame like the per-frame action does
    Step(1);
  }
  EXPECT_TRUE(arrived.Decide(sc));
  EXPECT_NEAR(Vector3::Distance(unit->transform()->position(), target->position()), 0.0f, 0.5f);
}

}  // namespace
}  // namespace fl::test

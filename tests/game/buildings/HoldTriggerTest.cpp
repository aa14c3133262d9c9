/*
 * Drives a hold trigger with bodies placed in and out of its zone and checks what the object above
 * it is told. The fixture parents the zone to a recorder and wires it while inactive; each test
 * then moves a visitor and lets time run. The recorder looks back into the trigger, so it captures
 * the trigger's state at the moment of each call and not after the step.
 */
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "game/buildings/ITriggerable.h"
#include "game/buildings/NukeTrigger.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

// Records what a hold trigger tells the object above it, and the trigger's
// state at the moment it is told.
class Recorder : public Behaviour, public ITriggerable, public ITriggerExitable {
 public:
  // Saves the hold time as it stands during the call; -1 marks a call made before the link was
  // set.
  void OnWaitDone() override { doneAt.push_back(stayed ? *stayed : -1.0f); }
  void PlayerExitedTrigger() override {
    ++exits;
    // True only if the count is back at zero and the latch is clear by the time the exit is
    // reported. Each exit overwrites the last answer.
    exitSawReset = trigger && trigger->tempWaitTime == 0.0f && !trigger->triggeredOnce;
  }
  std::vector<float> doneAt;
  int exits = 0;
  bool exitSawReset = false;
  const float* stayed = nullptr;
  NukeTrigger* trigger = nullptr;
};

class HoldTriggerTest : public GameFixture {
 protected:
  // A storage-style trigger (it also reports exits) of side 2 at the origin,
  // under a recorder, with a fill ring.
  void SetUp() override {
    GameFixture::SetUp();
    GameObject* owner = GameObject::Create("Owner");
    recorder = owner->AddComponent<Recorder>();
    GameObject* zone = GameObject::Create("HoldZone", owner->transform());
    zone->SetActive(false);
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    trigger = zone->AddComponent<StorageBoxTrigger>();
    GameObject* ring = GameObject::Create("Ring", zone->transform());
    fill = ring->AddComponent<Image>();
    // A value other than zero, so that an empty ring later proves the trigger cleared it.
    fill->fillAmount = 0.7f;
    trigger->fillImage = fill;
    zone->SetActive(true);
    recorder->stayed = &trigger->tempWaitTime;
    recorder->trigger = trigger;
    visitor = MakeVisitor("Player");
    Step();
  }

  static GameObject* MakeVisitor(const std::string& tag) {
    GameObject* v = GameObject::Create(tag);
    v->SetTag(tag);
    v->transform()->SetPosition(kAway);
    auto* body = v->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the visitor stays exactly where a test puts it.
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
    v->AddComponent<SphereCollider>()->SetRadius(0.5f);
    return v;
  }

  // Runs physics steps (frames are 0.02 s here) until the recorder hears of a
  // completed hold or `seconds` pass; the seconds stood inside.
  void StayFor(float seconds) {
    // Only the clock ends this loop; a completed hold does not cut it short. The small margin
    // keeps rounding in the summed time from adding an extra step.
    const double end = Time::time + seconds;
    while (Time::time < end - 1e-6) Step();
  }

  static constexpr Vector3 kAway{40, 0, 40};
  Recorder* recorder = nullptr;
  NukeTrigger* trigger = nullptr;
  Image* fill = nullptr;
  GameObject* visitor = nullptr;
};

TEST_F(HoldTriggerTest, FiresOnceOnTheFirstStepPastTheWaitTime) {
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f) << "the ring starts empty";
  visitor->transform()->SetPosition({0, 0, 0});
  StayFor(0.9f);
  EXPECT_TRUE(recorder->doneAt.empty());
  EXPECT_TRUE(fill->gameObject()->activeSelf());
  EXPECT_GT(fill->fillAmount, 0.8f);
  StayFor(0.3f);
  ASSERT_EQ(recorder->doneAt.size(), 1u);
  EXPECT_GT(recorder->doneAt[0], 1.0f);
  EXPECT_LT(recorder->doneAt[0], 1.0f + 0.021f) << "the first step past one second";
  EXPECT_FALSE(fill->gameObject()->activeSelf());
  StayFor(3.0f);
  EXPECT_EQ(recorder->doneAt.size(), 1u) << "once per visit";

  // A new visit fires again.
  visitor->transform()->SetPosition(kAway);
  // Five frames of 0.02 s, enough for the exit to register and clear the latch before the next
  // visit.
  StayFor(0.1f);
  visitor->transform()->SetPosition({0, 0, 0});
  StayFor(1.2f);
  EXPECT_EQ(recorder->doneAt.size(), 2u);
}

TEST_F(HoldTriggerTest, LeavingEarlyStartsTheCountAgainAndReportsTheExitAfterTheReset) {
  visitor->transform()->SetPosition({0, 0, 0});
  StayFor(0.7f);
  visitor->transform()->SetPosition(kAway);
  StayFor(0.1f);
  EXPECT_EQ(recorder->exits, 1);
  EXPECT_TRUE(recorder->exitSawReset);
  EXPECT_FALSE(fill->gameObject()->activeSelf());
  visitor->transform()->SetPosition({0, 0, 0});
  StayFor(0.7f);
  EXPECT_TRUE(recorder->doneAt.empty()) << "0.7 s and 0.7 s are two short visits, not one hold";
  // The second visit has now lasted 0.7 + 0.5 = 1.2 s, past the one second wait on its own count.
  StayFor(0.5f);
  EXPECT_EQ(recorder->doneAt.size(), 1u);
}

// The ally has the same body and collider as the player's visitor and differs only in its tag, so
// the tag alone decides. Two seconds is twice the wait, and neither the hold, the ring nor the
// exit may react.
TEST_F(HoldTriggerTest, OnlyThePlayerCounts) {
  GameObject* ally = MakeVisitor("Ally");
  ally->transform()->SetPosition({0, 0, 0});
  StayFor(2.0f);
  EXPECT_TRUE(recorder->doneAt.empty());
  EXPECT_FALSE(fill->gameObject()->activeSelf());
  ally->transform()->SetPosition(kAway);
  StayFor(0.1f);
  EXPECT_EQ(recorder->exits, 0);
}

}  // namespace
}  // namespace fl::test

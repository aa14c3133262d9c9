#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/buildings/DroneBuilding.h"
#include "game/buildings/DroneController.h"
#include "game/buildings/DroneManager.h"
#include "game/presentation/FanScript.h"
#include "tests/game/buildings/SitesFixture.h"

namespace fl::test {
namespace {

class DroneTest : public SitesFixture {
 protected:
  void SetUp() override {
    SitesFixture::SetUp();
    Log::BeginCapture();
    level->joystick = GameObject::Create("Joystick")->AddComponent<Joystick>();
    manager = content::BuildDroneManager(nullptr);
    GameObject* siteObject = content::BuildDroneSite(base);
    siteObject->SetActive(true);
    site = siteObject->GetComponent<DroneBuilding>();
    trigger = siteObject->transform()->Find("DroneTrigger");
    ASSERT_NE(trigger, nullptr);
    figure = MakeFigure();
    Step(2);
  }
  void TearDown() override {
    SetStick(0, 0);
    Log::EndCapture();
    SitesFixture::TearDown();
  }

  static void SetStick(float h, float v) {
    InputEvent e;
    e.kind = InputEvent::Kind::JoystickAxes;
    e.axes = {h, v};
    Input::Queue(e);
  }
  DroneController* Drone() const { return FindObjectOfType<DroneController>(); }
  void WalkIn() {
    MoveTo(figure, trigger->position());
    Step(3);
  }
  void WalkOut() {
    MoveTo(figure, kAway);
    Step(2);
  }
  // An enemy-layer unit standing at `pos`, tall enough for the bomb bay to see.
  EnemiesHealth* Enemy(Vector3 pos) { return MakeUnit(pos); }

  DroneManager* manager = nullptr;
  DroneBuilding* site = nullptr;
  Transform* trigger = nullptr;
  coincolid* figure = nullptr;
};

// The first drone is parked at once and registers; walking in flies it under the
// drone camera with its rotors spinning; 30 s later it is destroyed and the
// countdown shows what is left of the 300 s (started at the launch).
TEST_F(DroneTest, WalkingInFliesTheParkedDroneForThirtySeconds) {
  ASSERT_TRUE(site->SpawnedDrone);
  ASSERT_NE(Drone(), nullptr);
  EXPECT_EQ(LogCount("CurrentDroneSet"), 1);
  EXPECT_EQ(manager->currentDrone.get(), Drone()->transform());
  EXPECT_FALSE(Drone()->fanTransforms[0]->GetComponent<FanScript>()->enabled());

  WalkIn();
  DroneController* drone = Drone();
  ASSERT_TRUE(manager->droneFlying);
  EXPECT_TRUE(drone->canFly);
  EXPECT_TRUE(drone->fanTransforms[0]->GetComponent<FanScript>()->enabled());
  EXPECT_TRUE(manager->droneCam->gameObject()->activeSelf());
  EXPECT_EQ(manager->droneCam->follow.get(), drone->transform());
  EXPECT_TRUE(manager->droneUI->activeSelf());
  EXPECT_FALSE(site->SpawnedDrone);
  WalkOut();

  StepSeconds(1.5f);
  EXPECT_NEAR(drone->transform()->position().y, drone->droneHeight, 0.3f) << "climbed to flying height";
  Ref<GameObject> ref = drone->gameObject();
  StepSeconds(27.0f);
  EXPECT_TRUE(ref);
  StepSeconds(1.5f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(manager->droneFlying);
  EXPECT_FALSE(manager->droneCam->gameObject()->activeSelf());
  EXPECT_FALSE(manager->droneUI->activeSelf());
  EXPECT_EQ(audio().CountPlays("DroneDestroy"), 1);
  EXPECT_EQ(site->waitTimeIndicator->text, "4 : 30");
}

// During the countdown walking in offers the video; a watched one builds a drone
// a second later, which must be walked to again.
TEST_F(DroneTest, CountdownOffersTheVideoThatBuildsADroneASecondLater) {
  WalkIn();
  WalkOut();
  StepSeconds(31.0f);
  WalkIn();
  ASSERT_TRUE(prompt->activeSelf());
  AnswerPrompt(true);
  EXPECT_EQ(WatchedRows("On_Drone_Reward").size(), 1u);
  StepSeconds(0.8f);
  EXPECT_FALSE(site->SpawnedDrone);
  StepSeconds(0.4f);
  EXPECT_TRUE(site->SpawnedDrone);
  EXPECT_FALSE(manager->droneFlying) << "the player walks in again to fly it";
  WalkOut();
  WalkIn();
  EXPECT_TRUE(manager->droneFlying);
}

// Without a registered drone the mode only logs; the site still counts down.
TEST_F(DroneTest, NoRegisteredDroneOnlyLogsButStartsTheCountdown) {
  manager->currentDrone = nullptr;
  WalkIn();
  EXPECT_EQ(LogCount("Returning"), 1);
  EXPECT_FALSE(manager->droneFlying);
  EXPECT_FALSE(site->SpawnedDrone);
  EXPECT_GT(site->nextShotTime, Time::time + 290.0f);
}

// After take-off the stick steers at flying height; released, the drone holds
// its place, height and heading.
TEST_F(DroneTest, ReleasedStickHoldsPositionHeightAndHeading) {
  WalkIn();
  WalkOut();
  DroneController* drone = Drone();
  StepSeconds(1.5f);
  SetStick(1, 0);
  StepSeconds(1.0f);
  const Vector3 movedTo = drone->transform()->position();
  EXPECT_GT(movedTo.x - drone->initialPos.x, 3.0f);
  EXPECT_NEAR(movedTo.y, drone->droneHeight, 0.05f);
  SetStick(0, 0);
  Step(2);
  const Vector3 held = drone->transform()->position();
  const Vector3 heading = drone->transform()->forward();
  EXPECT_GT(heading.x, 0.99f);
  StepSeconds(2.0f);
  EXPECT_LT((drone->transform()->position() - held).magnitude(), 0.6f);
  EXPECT_NEAR(drone->transform()->position().y, drone->droneHeight, 0.01f);
  EXPECT_GT(drone->transform()->forward().x, 0.99f);
}

// Over enemies the drone drops its ten bombs 0.75 s apart and no more; a target
// destroyed inside the bay does no harm.
TEST_F(DroneTest, BombsTenAtMostThreeQuartersOfASecondApart) {
  WalkIn();
  WalkOut();
  DroneController* drone = Drone();
  StepSeconds(1.5f);
  auto* shooting = drone->GetComponent<DroneShooting>();
  const Vector3 below = drone->transform()->position() - Vector3(0, drone->droneHeight, 0);
  EnemiesHealth* doomed = Enemy(below + Vector3(0.5f, 0, 0));
  doomed->maxHealth = 100000;
  doomed->ResetHealthToMax();
  EnemiesHealth* gone = Enemy(below + Vector3(-0.5f, 0, 0.5f));
  std::vector<double> drops;
  int last = 0;
  bool destroyed = false;
  for (int i = 0; i < 60 * 12; ++i) {
    Step();
    if (shooting->bombsDropped() != last) drops.push_back(Time::time);
    last = shooting->bombsDropped();
    if (!destroyed && drops.size() == 2) {
      Destroy(gone->gameObject());
      destroyed = true;
    }
  }
  ASSERT_EQ(drops.size(), 10u);
  for (size_t i = 1; i < drops.size(); ++i) EXPECT_NEAR(drops[i] - drops[i - 1], 0.75, 0.02);
  EXPECT_EQ(shooting->bombNumber, 0);
  EXPECT_LT(doomed->currentHealth, 100000) << "the bombs reach the ground among the enemies";
}

// A bomb bursting among three enemies within 2.5 takes 5 from each, and none
// from one farther away.
TEST_F(DroneTest, BombHurtsEveryEnemyInItsBlast) {
  EnemiesHealth* a = Enemy({30, 0, 30});
  EnemiesHealth* b = Enemy({32, 0, 30});
  EnemiesHealth* c = Enemy({30, 0, 28.2f});
  EnemiesHealth* far = Enemy({34, 0, 30});
  Instantiate(content::DroneBombTemplate(), {30.5f, 6, 29.5f}, Quaternion::identity());
  StepSeconds(2.0f);
  EXPECT_EQ(a->currentHealth, 195);
  EXPECT_EQ(b->currentHealth, 195);
  EXPECT_EQ(c->currentHealth, 195);
  EXPECT_EQ(far->currentHealth, 200);
  EXPECT_EQ(audio().CountPlays("ExplosionNormal"), 1);
}

}  // namespace
}  // namespace fl::test

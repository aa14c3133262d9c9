// Virtual cameras and the director: priorities, fall-back, blends, follow and
// look-at, update method and shakes.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

// One object tagged MainCamera holds both the Camera and the CameraDirector, so a test reads the
// outcome from that object's transform and lens after running Step().
class CameraDirectorTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    GameObject* main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    camera = main->AddComponent<Camera>();
    director = main->AddComponent<CameraDirector>();
    // Zero makes a change of shot a cut, so one Step() shows the new pose in full; the blend tests
    // set a longer time after this.
    director->defaultBlend = 0;
  }
  // The object is active from the start, so the order of calls is also the order of activation,
  // which decides between equal priorities.
  VirtualCamera* Shot(const char* name, int priority, Vector3 position, Vector3 euler = {}, float fov = 50) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPositionAndRotation(position, Quaternion::Euler(euler));
    auto* vc = go->AddComponent<VirtualCamera>();
    vc->priority = priority;
    vc->lens.fieldOfView = fov;
    return vc;
  }
  Vector3 Shown() const { return director->transform()->position(); }

  Camera* camera = nullptr;
  CameraDirector* director = nullptr;
};

TEST_F(CameraDirectorTest, HighestLivePriorityWinsAndDeactivatingFallsBack) {
  VirtualCamera* player = Shot("Player", 10, {0, 18, -14}, {50, 0, 0}, 50);
  VirtualCamera* nuke = Shot("Nuke", 20, {5, 30, 5}, {90, 0, 0}, 70);
  VirtualCamera* low = Shot("Low", 5, {1, 1, 1});
  Step();
  EXPECT_EQ(director->activeVirtualCamera(), nuke);
  EXPECT_EQ(Shown(), Vector3(5, 30, 5));
  EXPECT_EQ(director->transform()->rotation(), Quaternion::Euler(90, 0, 0));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 70.0f);

  nuke->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(director->activeVirtualCamera(), player);
  EXPECT_EQ(Shown(), Vector3(0, 18, -14));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);

  player->SetEnabled(false);
  Step();
  EXPECT_EQ(director->activeVirtualCamera(), low);
}

TEST_F(CameraDirectorTest, EqualPrioritiesGoToTheMostRecentlyActivated) {
  VirtualCamera* a = Shot("A", 10, {1, 0, 0});
  VirtualCamera* b = Shot("B", 10, {2, 0, 0});
  Step();
  EXPECT_EQ(director->activeVirtualCamera(), b);
  // A was made first; switching it off and on makes it the newest of the two at priority 10.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(director->activeVirtualCamera(), a);
  b->priority = 11;  // priorities are read every update
  Step();
  EXPECT_EQ(director->activeVirtualCamera(), b);
}

TEST_F(CameraDirectorTest, BlendPassesThroughTheMidpoint) {
  director->defaultBlend = 1.0f;
  VirtualCamera* a = Shot("A", 10, {0, 10, 0}, {0, 0, 0}, 40);
  // A has to be on show before B arrives, since the first shot is cut to and leaves nothing to
  // blend from.
  Step();
  EXPECT_EQ(Shown(), Vector3(0, 10, 0)) << "the first shot is a cut";
  EXPECT_FALSE(director->isBlending());

  VirtualCamera* incoming = nullptr;
  VirtualCamera* outgoing = nullptr;
  director->onCameraActivated.Add(this, [&](VirtualCamera* in, VirtualCamera* out) {
    incoming = in;
    outgoing = out;
  });
  VirtualCamera* b = Shot("B", 20, {10, 20, 0}, {0, 90, 0}, 60);
  // 15 of 60 frames put the blend at t = 0.25, where the smoothstep 3t^2 - 2t^3 gives 0.1875 -
  // 0.03125 = 0.15625, so x is 1.5625.
  Step(15);
  EXPECT_NEAR(Shown().x, 10.0f * 0.15625f, 1e-3f) << "eases in: a quarter of the time covers 15.6% of the way";
  Step(15);  // half of the blend
  EXPECT_EQ(incoming, b);
  EXPECT_EQ(outgoing, a);
  EXPECT_TRUE(director->isBlending());
  EXPECT_NEAR(director->blendProgress(), 0.5f, 1e-4f);
  // At t = 0.5 the easing also gives 0.5, so position, angle and field of view are plain averages,
  // such as (40 + 60) / 2 = 50.
  const Vector3 p = Shown();
  EXPECT_NEAR(p.x, 5.0f, 1e-3f);
  EXPECT_NEAR(p.y, 15.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(director->transform()->rotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 0.1f);
  EXPECT_NEAR(camera->fieldOfView, 50.0f, 0.01f);

  // 15 + 15 + 31 makes 61 frames, one more than the blend needs, so rounding in the summed frame
  // times cannot leave it just short of its end.
  Step(31);
  EXPECT_FALSE(director->isBlending());
  EXPECT_EQ(Shown(), Vector3(10, 20, 0));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
}

TEST_F(CameraDirectorTest, BlendStartsFromTheShownPoseWhenTheOldShotIsGone) {
  director->defaultBlend = 1.0f;
  VirtualCamera* a = Shot("A", 10, {0, 0, 0});
  Step();
  a->gameObject()->SetActive(false);
  Shot("B", 10, {10, 0, 0});
  a->transform()->SetPosition({-100, 0, 0});  // the hidden shot moving has no effect
  Step(30);
  // Half way from 0 to 10 is 5; a blend that still read A at -100 would show -45 here.
  EXPECT_NEAR(Shown().x, 5.0f, 1e-3f);
}

TEST_F(CameraDirectorTest, FollowKeepsTheOffsetAndDampsAfterTheFirstFrame) {
  GameObject* figure = GameObject::Create("Figure");
  // The shot sits at the origin and no offset is set here, so the (0, 18, -14) expected below is a
  // default of VirtualCamera.
  VirtualCamera* vc = Shot("Player", 10, {});
  vc->follow = figure->transform();
  vc->damping = {0, 0, 0};
  Step();
  EXPECT_EQ(Shown(), Vector3(0, 18, -14));
  figure->transform()->SetPosition({3, 0, 4});
  Step();
  EXPECT_EQ(Shown(), Vector3(3, 18, -10));

  vc->damping = {0.5f, 0.5f, 0.5f};
  figure->transform()->SetPosition({13, 0, 4});
  Step();
  const float x = Shown().x;
  EXPECT_GT(x, 3.0f);
  EXPECT_LT(x, 13.0f) << "damped: not there yet";
  StepSeconds(0.5f);
  EXPECT_NEAR(Shown().x, 13.0f, 0.15f) << "almost all of the gap closed within the damping time";
}

TEST_F(CameraDirectorTest, LookAtTurnsTheShotTowardsItsTarget) {
  GameObject* target = GameObject::Create("Target");
  target->transform()->SetPosition({0, 0, 10});
  VirtualCamera* vc = Shot("Look", 10, {0, 0, 0});
  vc->lookAt = target->transform();
  Step();
  EXPECT_EQ(director->transform()->forward(), Vector3(0, 0, 1));
  target->transform()->SetPosition({10, 0, 0});
  Step();
  EXPECT_EQ(director->transform()->forward(), Vector3(1, 0, 0));
}

TEST_F(CameraDirectorTest, PhysicsStepMethodFollowsOnlyInFixedSteps) {
  VirtualCamera* vc = Shot("Missile", 10, {});
  director->updateMethod = 0;
  Step();
  ASSERT_EQ(Shown(), Vector3(0, 0, 0));
  // Frames still run at scale 0, so a director that copied the shot per frame would show y = 5
  // after Step(5).
  Time::timeScale = 0;  // no physics steps while paused
  vc->transform()->SetPosition({0, 5, 0});
  Step(5);
  EXPECT_EQ(Shown(), Vector3(0, 0, 0));
  director->updateMethod = 2;  // automatic: late in every frame
  Step();
  EXPECT_EQ(Shown(), Vector3(0, 5, 0));
  Time::timeScale = 1;
  director->updateMethod = 0;
  vc->transform()->SetPosition({0, 7, 0});
  // The result needs at least one physics step to fall within these two frames.
  Step(2);
  EXPECT_EQ(Shown(), Vector3(0, 7, 0));
}

TEST_F(CameraDirectorTest, ShakeJittersAroundTheShotAndFades) {
  Shot("A", 10, {0, 10, 0});
  Step();
  director->Shake(0.5f, 0.5f);
  float largest = 0;
  for (int i = 0; i < 20; ++i) {
    Step();
    // outputPosition() leaves the shake out, so the difference is the jitter alone. The largest of
    // 20 frames is kept because a single offset may be close to zero.
    largest = std::max(largest, (Shown() - director->outputPosition()).magnitude());
  }
  EXPECT_GT(largest, 0.05f);
  EXPECT_LE(largest, 0.5f + 1e-4f);
  EXPECT_TRUE(director->isShaking());
  // The 20 frames took about 0.33 s of the 0.5 s shake; another 0.25 s makes 0.58 s and passes its
  // end.
  StepSeconds(0.25f);
  EXPECT_FALSE(director->isShaking());
  EXPECT_EQ(Shown(), Vector3(0, 10, 0));
}

TEST_F(CameraDirectorTest, NoShotLeavesTheCameraWhereItIs) {
  director->transform()->SetPosition({1, 2, 3});
  Step(3);
  EXPECT_EQ(Shown(), Vector3(1, 2, 3));
  EXPECT_EQ(director->activeVirtualCamera(), nullptr);
}

}  // namespace
}  // namespace fl

// Tweens, animators and the camera director run every frame for every object:
// once set up and running, their updates must not touch the heap.
#include <gtest/gtest.h>

#include <vector>

#include "support/AllocationCounter.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

// The tests set up many looping tweens, animators and a camera rig, step two frames, then count
// heap allocations while calling the systems' update methods directly. Driving the systems by hand
// keeps the rest of the frame out of the count. Each zero is backed by a check that something
// moved, since an idle system wouldn't allocate either. The first test shows that the counter
// itself works.
class SteadyStateAllocationTest : public test::EngineFixture {};

TEST_F(SteadyStateAllocationTest, CounterSeesAllocations) {
  test::StartCountingAllocations();
  auto* probe = new std::vector<int>(64);
  // Storing the pointer in a volatile variable keeps the compiler from removing the allocation as
  // unused.
  static std::vector<int>* volatile sink;
  sink = probe;
  const long count = test::StopCountingAllocations();
  delete sink;
  // One allocation is for the vector object and one for its 64 integers.
  EXPECT_GE(count, 2);
}

TEST_F(SteadyStateAllocationTest, RunningTweensAndSequencesDoNotAllocate) {
  std::vector<Transform*> moved;
  for (int i = 0; i < 200; ++i) {
    Transform* t = GameObject::Create("t")->transform();
    moved.push_back(t);
    // Durations from 0.30 to 0.39 s spread the turning points over different frames, and endless
    // loops keep tweens from finishing during the count.
    Tween::LocalMove(t, {1, 2, 3}, 0.3f + 0.01f * static_cast<float>(i % 10)).SetLoops(-1, LoopType::Yoyo);
    Sequence s = Sequence::Create();
    s.Append(Tween::Scale(t, 1.2f, 0.1f)).Append(Tween::Scale(t, 1.0f, 0.1f)).AppendInterval(0.05f);
    s.AppendCallback([] {});
    s.SetLoops(-1);
  }
  // Work done once, when a tween or sequence first starts, falls into these two frames and stays
  // out of the count.
  Step(2);
  TweenSystem& system = engine->GetModule<TweenSystem>();
  test::StartCountingAllocations();
  for (int frame = 0; frame < 120; ++frame) system.OnUpdate(frameStep);
  EXPECT_EQ(test::StopCountingAllocations(), 0);
  // Each of the 200 objects has one move and one sequence. The scale tweens inside a sequence
  // aren't counted on their own.
  EXPECT_EQ(Tween::ActiveCount(), 400);
  EXPECT_NE(moved[0]->localPosition(), Vector3(0, 0, 0)) << "they did run";
}

TEST_F(SteadyStateAllocationTest, RunningAnimatorsAndTheDirectorDoNotAllocate) {
  auto controller = AnimatorController::Create("Soldier");
  controller->AddState("Run", ProceduralClips::Swing({"Body/ArmL", "Body/ArmR", "", ""}, 35, 0.5f, "Body", 0.06f));
  controller->AddState("Shoot", ProceduralClips::Recoil("Body"));  // looping, with an event each pass
  std::vector<Animator*> animators;
  for (int i = 0; i < 50; ++i) {
    GameObject* root = GameObject::Create("Soldier");
    GameObject* body = GameObject::Create("Body", root->transform());
    GameObject::Create("ArmL", body->transform());
    GameObject::Create("ArmR", body->transform());
    auto* a = root->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(controller);
    // Odd-numbered soldiers play Shoot and the rest run without a call to Play, so both clips are
    // updated during the count.
    if (i % 2) a->Play("Shoot");
    animators.push_back(a);
  }
  GameObject* figure = GameObject::Create("Figure");
  auto* vc = GameObject::Create("PlayerCam")->AddComponent<VirtualCamera>();
  vc->follow = figure->transform();
  vc->lookAt = figure->transform();
  GameObject::Create("Main Camera")->AddComponent<CameraDirector>()->Shake(0.3f, 5.0f);
  Step(2);

  AnimationSystem& anim = engine->GetModule<AnimationSystem>();
  CameraSystem& cameras = engine->GetModule<CameraSystem>();
  test::StartCountingAllocations();
  for (int frame = 0; frame < 120; ++frame) {
    // The figure moves 0.1 a frame, up to 11.9, so the camera has to follow a new position each
    // time and can't settle.
    figure->transform()->SetPosition({static_cast<float>(frame) * 0.1f, 0, 0});
    anim.OnUpdate(frameStep);
    cameras.OnLateUpdate(frameStep);
  }
  // The counter stops before the other checks, so that whatever those allocate isn't counted.
  EXPECT_EQ(test::StopCountingAllocations(), 0);
  // Normalized time counts passes through the clip, so a value over 1 means that the loop has
  // wrapped at least once.
  EXPECT_GT(animators[0]->normalizedTime(), 1.0f) << "they did run";
  EXPECT_GT(vc->transform()->position().x, 1.0f);
}

}  // namespace
}  // namespace fl

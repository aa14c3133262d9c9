// Animator: states by name, parameters and transitions, events, controller and
// model swaps, update modes, rest pose and procedural clips.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

// These paths are looked up from the animated root, so they must match the object names that
// BuildSoldier creates.
const ProceduralClips::Limbs kLimbs{"Body/ArmL", "Body/ArmR", "Body/LegL", "Body/LegR"};

// A code-built soldier: Body with arms and legs, a gun under the body.
Transform* BuildSoldier(const char* name) {
  // Returns the root transform. Each call builds a separate hierarchy with the same child names,
  // so one controller setup works on all of them.
  GameObject* root = GameObject::Create(name);
  GameObject* body = GameObject::Create("Body", root->transform());
  // The height of 0.9 is the rest value that the bob tests measure from.
  body->transform()->SetLocalPosition({0, 0.9f, 0});
  const char* limbs[] = {"ArmL", "ArmR", "LegL", "LegR"};
  // Paired with limbs by index: the third entry, for example, puts LegL at (-0.15, -0.45, 0) under
  // Body.
  const Vector3 at[] = {{-0.3f, 0.4f, 0}, {0.3f, 0.4f, 0}, {-0.15f, -0.45f, 0}, {0.15f, -0.45f, 0}};
  for (int i = 0; i < 4; ++i) GameObject::Create(limbs[i], body->transform())->transform()->SetLocalPosition(at[i]);
  GameObject::Create("Gun", body->transform())->transform()->SetLocalPosition({0.3f, 0.2f, 0.4f});
  return root->transform();
}

// Builds new clips and a new controller on each call, so two animators given one each share
// nothing. Idle is added first and is the state that the tests expect on entry. Run has no
// transition leading to it and is reached only through Play.
std::shared_ptr<AnimatorController> SoldierController() {
  auto c = AnimatorController::Create("Soldier");
  c->AddState("Idle", ProceduralClips::Idle("Body"));
  c->AddState("Run", ProceduralClips::Swing(kLimbs, 35, 0.5f, "Body", 0.06f));
  // The clip must end for the Shoot to Idle transition to mean "after one shot", so looping is
  // turned off before the clip is handed to the state.
  auto shoot = ProceduralClips::Recoil("Body/Gun");
  shoot->loop = false;
  c->AddState("Shoot", shoot);
  c->AddState("Dead", ProceduralClips::Fall(""));
  c->AddTransition("Idle", "Shoot").When("Fire");
  c->AddTransition("Shoot", "Idle").AfterExitTime(1.0f);
  // Lets Die reach Dead from Run as well as Idle, without a transition written for each.
  c->AddAnyStateTransition("Dead").When("Die");
  return c;
}

class AnimatorTest : public test::EngineFixture {
 protected:
  // The base set-up comes first, before any object is created. The controller is assigned last,
  // when the parts named by its clip paths are already in place. Idle is then current without a
  // frame having run.
  void SetUp() override {
    EngineFixture::SetUp();
    soldier = BuildSoldier("Soldier");
    anim = soldier->gameObject()->AddComponent<Animator>();
    anim->SetRuntimeAnimatorController(SoldierController());
  }
  // Searches from the soldier root, so it keeps finding the original parts even after the animator
  // has been given another model.
  Transform* Part(const char* path) const { return soldier->Find(path); }
  // Runs whole frames until the game clock has moved on by the given time, rounding up to a full
  // frame: 0.26 s takes 16 frames of 1/60 s. It waits on Time::time, so it would not return if
  // that clock stood still. The paused test therefore uses StepSeconds.
  void Play(float seconds) {
    // The small slack keeps a rounding error in the summed frame times from adding one frame too
    // many.
    const double end = Time::time + seconds - 1e-6;
    while (Time::time < end) Step();
  }

  Transform* soldier = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, EnablingEntersTheDefaultStateOrTheOneAskedForMeanwhile) {
  EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
  // Disabling leaves the current state name readable. The request made by Play shows only after
  // the next enable.
  anim->SetEnabled(false);
  anim->Play("Dead");  // asked while off: kept for the next enable
  EXPECT_TRUE(anim->IsInState("Idle"));
  anim->SetEnabled(true);
  EXPECT_TRUE(anim->IsInState("Dead"));
  // The kept request is used up by one enable, so this second round has nothing to override the
  // default.
  anim->SetEnabled(false);
  anim->SetEnabled(true);
  EXPECT_TRUE(anim->IsInState("Idle")) << "a plain re-enable starts over at the default";
}

TEST_F(AnimatorTest, PlayByNameKeepsARunningStateAndJumpsWithATime) {
  anim->Play("Run");
  EXPECT_TRUE(anim->IsInState("Run"));
  // Play without a time must leave a running state alone. If each call restarted it, the
  // normalized time would stay near a single frame's worth, 1/60 / 0.5 = 0.033, instead of
  // reaching 15/60 / 0.5 = 0.5.
  for (int i = 0; i < 15; ++i) {
    anim->Play("Run");  // what a controller does every frame
    Step();
  }
  EXPECT_NEAR(anim->normalizedTime(), 0.5f, 0.01f) << "15 frames of a 0.5 s stride";
  EXPECT_NE(Part("Body/ArmL")->localRotation(), Quaternion::identity()) << "arms swing";
  EXPECT_NE(Part("Body/LegR")->localRotation(), Quaternion::identity());

  // An explicit time jumps even though Run is already current, and it shows at once, before any
  // frame.
  anim->Play("Run", 0.25f);
  EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, UnknownStateIsReportedOnceAndIgnored) {
  Log::BeginCapture();
  anim->Play("Fly");
  // The repeat is what tests the "once": a caller may ask for a missing state every frame without
  // flooding the log.
  anim->Play("Fly");
  const auto lines = Log::EndCapture();
  int reports = 0;
  // Counts only the lines about this state, so unrelated log output cannot change the result.
  for (const LogLine& l : lines) reports += l.text.find("no state \"Fly\"") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST_F(AnimatorTest, TriggerStartsATransitionAndIsConsumed) {
  Step();
  anim->SetTrigger("Fire");
  // A pending trigger reads as a true bool until a transition takes it.
  EXPECT_TRUE(anim->GetBool("Fire"));
  Step();
  EXPECT_TRUE(anim->IsInState("Shoot"));
  EXPECT_FALSE(anim->GetBool("Fire")) << "consumed by the transition";
  // The recoil clip is 0.3 s and does not loop: its exit time brings Idle back.
  Play(0.2f);
  EXPECT_TRUE(anim->IsInState("Shoot"));
  // Together with the 0.2 s before, this makes 0.35 s, which is past the end of the 0.3 s clip.
  // Exit time 1.0 means one full pass.
  Play(0.15f);
  EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
  anim->SetTrigger("Fire");
  anim->ResetTrigger("Fire");
  // One frame is enough for a pending trigger to start its transition, so three quiet frames show
  // that it is really gone.
  Step(3);
  EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST_F(AnimatorTest, ParameterConditionsDriveTransitions) {
  using M = AnimatorCondition::Mode;
  // One row for each condition mode. The first function sets p so that the condition fails, the
  // second so that it holds, and both go through the setter of the type under test.
  struct Case {
    const char* what;
    AnimatorCondition::Mode mode;
    float threshold;
    std::function<void(Animator*)> before, after;  // false, then true
  };
  // The float above row first sets p to exactly the threshold of 0.1, which pins down that Greater
  // is strict: equality must not start the transition.
  const Case cases[] = {
      {"float above", M::Greater, 0.1f, [](Animator* a) { a->SetFloat("p", 0.1f); },
       [](Animator* a) { a->SetFloat("p", 0.2f); }},
      {"float below", M::Less, 0.1f, [](Animator* a) { a->SetFloat("p", 0.5f); },
       [](Animator* a) { a->SetFloat("p", 0.0f); }},
      {"int equals", M::Equals, 3, [](Animator* a) { a->SetInteger("p", 2); },
       [](Animator* a) { a->SetInteger("p", 3); }},
      {"int differs", M::NotEqual, 3, [](Animator* a) { a->SetInteger("p", 3); },
       [](Animator* a) { a->SetInteger("p", 4); }},
      {"bool true", M::If, 0, [](Animator* a) { a->SetBool("p", false); }, [](Animator* a) { a->SetBool("p", true); }},
      {"bool false", M::IfNot, 0, [](Animator* a) { a->SetBool("p", true); },
       [](Animator* a) { a->SetBool("p", false); }},
  };
  // The rows share one animator, and assigning a new controller puts it back in A. The first
  // function must run before any frame, because modes such as Less or IfNot would otherwise be
  // judged on whatever p holds at that moment.
  for (const Case& c : cases) {
    auto ctrl = AnimatorController::Create(c.what);
    ctrl->AddState("A", ProceduralClips::Idle("Body"));
    ctrl->AddState("B", ProceduralClips::Bob("Body"));
    ctrl->AddTransition("A", "B").When("p", c.mode, c.threshold);
    anim->SetRuntimeAnimatorController(ctrl);
    c.before(anim);
    // Two frames give the false condition a chance to be evaluated before A is checked. After the
    // value changes, a single frame has to be enough.
    Step(2);
    EXPECT_TRUE(anim->IsInState("A")) << c.what;
    c.after(anim);
    Step();
    EXPECT_TRUE(anim->IsInState("B")) << c.what;
  }
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsTarget) {
  // Run has no transition of its own, so only the any-state rule can lead from here to Dead.
  anim->Play("Run");
  Step();
  anim->SetTrigger("Die");
  Step();
  EXPECT_TRUE(anim->IsInState("Dead"));
  anim->SetTrigger("Die");
  Play(0.5f);
  EXPECT_TRUE(anim->IsInState("Dead"));
  EXPECT_GT(anim->stateTime(), 0.45f) << "not entered again";
}

TEST_F(AnimatorTest, EventsFireOncePerLoopPass) {
  auto walk = AnimationClip::Create("Walk", 0.5f, true);
  // Both keys are zero and the track is additive, so Body stays at rest and the clip serves only
  // to carry its events.
  walk->AddTrack("Body", AnimProperty::LocalPosition, true).Key(0, Vector3{}).Key(0.5f, Vector3{});
  walk->AddEvent(0.25f, "step").AddEvent(0.0f, "start");
  auto ctrl = AnimatorController::Create("Walker");
  ctrl->AddState("Walk", walk);
  anim->SetRuntimeAnimatorController(ctrl);
  std::map<std::string, int> seen;
  int steps = 0;
  anim->onEvent.Add(this, [&](const std::string& name) { ++seen[name]; });
  // A named handler runs beside the general onEvent callback, not instead of it, so both counters
  // rise on the same event.
  anim->AddEventHandler("step", [&] { ++steps; });
  // The step events fall at 0.25, 0.75, 1.25 and 1.75 s, which also makes four within 110/60 =
  // 1.83 s.
  Step(110);  // 1.83 s: passes start at 0, 0.5, 1.0, 1.5
  EXPECT_EQ(seen["start"], 4);
  EXPECT_EQ(seen["step"], 4);
  EXPECT_EQ(steps, 4);
  anim->RemoveEventHandlers("step");
  // The clock reaches 140/60 = 2.33 s and passes one more step event, at 2.25 s. The general
  // callback still counts it, while the removed handler does not.
  Step(30);
  EXPECT_EQ(seen["step"], 5);
  EXPECT_EQ(steps, 4);
}

TEST_F(AnimatorTest, EventOnAFrameBoundaryFiresOnce) {
  auto walk = AnimationClip::Create("Walk", 0.5f, true);
  // This clip has no tracks at all; its events fire all the same.
  walk->AddEvent(0.25f, "step").AddEvent(0.0f, "start");
  auto ctrl = AnimatorController::Create("Walker");
  ctrl->AddState("Walk", walk);
  anim->SetRuntimeAnimatorController(ctrl);
  std::map<std::string, int> seen;
  anim->onEvent.Add(this, [&](const std::string& name) { ++seen[name]; });
  // Eighth-second frames land exactly on the events.
  for (int i = 0; i < 8; ++i) engine->Tick(0.125f);
  // Eight ticks of 0.125 s end at exactly 1.0 s. An event at the very end of a frame's span
  // belongs to that frame, so the start of the third pass is already counted here. The next frame
  // begins at 1.0 and must leave it out, or it would fire twice.
  EXPECT_EQ(seen["start"], 3) << "at 0, 0.5 and 1.0";
  EXPECT_EQ(seen["step"], 2) << "at 0.25 and 0.75";
  engine->Tick(0.125f);  // from 1.0, where "start" already fired, to 1.125
  EXPECT_EQ(seen["start"], 3);
  EXPECT_EQ(seen["step"], 2);
  engine->Tick(0.125f);
  EXPECT_EQ(seen["step"], 3) << "at 1.25";
}

TEST_F(AnimatorTest, EventHandlerMayChangeTheState) {
  // The clip does not loop and First has no transition, so the event handler is the only way into
  // Second.
  auto clip = AnimationClip::Create("Once", 0.2f, false);
  clip->AddEvent(0.1f, "done");
  auto ctrl = AnimatorController::Create("Chain");
  ctrl->AddState("First", clip);
  ctrl->AddState("Second", ProceduralClips::Idle("Body"));
  anim->SetRuntimeAnimatorController(ctrl);
  // Play is called while the animator is still delivering events, so the state changes underneath
  // the running update. The event falls at 0.1 s, well inside the 0.15 s played.
  anim->AddEventHandler("done", [this] { anim->Play("Second"); });
  Play(0.15f);
  EXPECT_TRUE(anim->IsInState("Second"));
}

TEST_F(AnimatorTest, LeavingAStatePutsWhatOnlyItMovedBackToRest) {
  Transform* arm = Part("Body/ArmL");
  // Read before Run starts, since the run moves Body as well as the limbs.
  const Vector3 bodyRest = Part("Body")->localPosition();
  anim->Play("Run");
  Play(0.1f);
  // Makes sure that the arm really was off its rest pose; otherwise the check after the switch
  // would prove nothing.
  ASSERT_NE(arm->localRotation(), Quaternion::identity());
  // Idle has no track for the arms. Unless the animator restored them, they would stay frozen in
  // mid-swing.
  anim->Play("Idle");
  Step();
  EXPECT_EQ(arm->localRotation(), Quaternion::identity());
  EXPECT_EQ(Part("Body")->localPosition(), bodyRest) << "the run bob is undone too";
}

TEST_F(AnimatorTest, AdditiveTracksMoveAroundTheRestPose) {
  anim->Play("Run");
  // Start values outside any height the body can have, so that the first sample replaces both.
  float lowest = 10, highest = -10;
  // Thirty frames cover one full 0.5 s stride. The bob of 0.06 is added to the rest height, giving
  // a range of 0.9 to 0.96. Written as an absolute value, it would pull the body down near the
  // ground.
  for (int i = 0; i < 30; ++i) {
    Step();
    lowest = std::min(lowest, Part("Body")->localPosition().y);
    highest = std::max(highest, Part("Body")->localPosition().y);
  }
  EXPECT_NEAR(lowest, 0.9f, 0.005f);
  EXPECT_NEAR(highest, 0.96f, 0.005f);
}

TEST_F(AnimatorTest, SwappingTheControllerEntersItsDefaultState) {
  anim->Play("Run");
  Play(0.1f);
  auto win = AnimatorController::Create("Win");
  auto cheer = AnimationClip::Create("Cheer", 1.0f, true);
  // A single key holds for the whole clip. The arm rests at identity, so adding 150 degrees gives
  // exactly that rotation.
  cheer->AddTrack("Body/ArmR", AnimProperty::LocalRotation, true).Key(0, Vector3{0, 0, 150});
  win->AddState("Cheer", cheer);
  anim->SetRuntimeAnimatorController(win);
  EXPECT_TRUE(anim->IsInState("Cheer"));
  // The new state is current at once, but the pose reaches the transforms only when a frame runs.
  Step();
  EXPECT_EQ(Part("Body/ArmL")->localRotation(), Quaternion::identity()) << "the run no longer drives it";
  EXPECT_EQ(Part("Body/ArmR")->localRotation(), Quaternion::Euler(0, 0, 150));
  EXPECT_EQ(anim->runtimeAnimatorController(), win);
}

TEST_F(AnimatorTest, SwappingTheModelRebindsAndRestoresTheOldOne) {
  anim->Play("Run");
  Play(0.1f);
  Transform* skin = BuildSoldier("Skin");
  // The new model hangs beside the old Body, not in place of it. Part therefore still finds the
  // old limbs, and the new ones are looked up from skin.
  skin->SetParent(soldier, false);
  anim->SetModel(skin);
  EXPECT_EQ(anim->model(), skin);
  // Checked without a frame in between: SetModel itself puts the old parts back.
  EXPECT_EQ(Part("Body/ArmL")->localRotation(), Quaternion::identity()) << "the old model is left at rest";
  // Play is not called again, so the running state has to carry on and drive the same paths below
  // the new model.
  Play(0.1f);
  EXPECT_NE(skin->Find("Body/ArmL")->localRotation(), Quaternion::identity());
  EXPECT_EQ(Part("Body/ArmL")->localRotation(), Quaternion::identity());
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhilePausedNormalOneFreezes) {
  Transform* other = BuildSoldier("Other");
  auto* frozen = other->gameObject()->AddComponent<Animator>();
  frozen->SetRuntimeAnimatorController(SoldierController());
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  anim->Play("Run");
  frozen->Play("Run");
  Time::timeScale = 0;
  StepSeconds(0.25f);
  // The 0.25 s of unscaled time is half of the 0.5 s stride. The tolerance allows for one frame
  // more or less, which is 0.033 of a stride.
  EXPECT_NEAR(anim->normalizedTime(), 0.5f, 0.04f);
  EXPECT_EQ(frozen->normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheCurrentPose) {
  auto ctrl = AnimatorController::Create("Poses");
  auto up = AnimationClip::Create("Up", 1.0f, true);
  // Not additive, so the keyed value replaces the gun's rest position.
  up->AddTrack("Body/Gun", AnimProperty::LocalPosition).Key(0, Vector3{0, 2, 0});
  auto down = AnimationClip::Create("Down", 1.0f, true);
  down->AddTrack("Body/Gun", AnimProperty::LocalPosition).Key(0, Vector3{0, -2, 0});
  ctrl->AddState("Up", up);
  ctrl->AddState("Down", down);
  anim->SetRuntimeAnimatorController(ctrl);
  // One frame puts the gun at the Up pose, which is where the fade starts from.
  Step();
  ASSERT_EQ(Part("Body/Gun")->localPosition(), Vector3(0, 2, 0));
  anim->CrossFade("Down", 0.5f);
  EXPECT_TRUE(anim->isBlending());
  // Half way through the 0.5 s fade, the height is half way from 2 to -2, which is 0.
  Play(0.25f);
  EXPECT_NEAR(Part("Body/Gun")->localPosition().y, 0.0f, 0.1f);
  // At 0.55 s the fade is over, and the target pose must be reached exactly, with no trace of Up
  // left.
  Play(0.3f);
  EXPECT_FALSE(anim->isBlending());
  EXPECT_EQ(Part("Body/Gun")->localPosition(), Vector3(0, -2, 0));
}

TEST_F(AnimatorTest, DeadFallsOverBackwardsAndSinks) {
  anim->SetTrigger("Die");
  Play(3.0f);
  EXPECT_EQ(soldier->up(), Vector3(0, 0, -1)) << "lying on its back";
  EXPECT_NEAR(soldier->localPosition().y, -0.6f, 1e-4f);
  // The normalized time of a clip that does not loop runs on past 1 while the last pose is held.
  EXPECT_GT(anim->normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, ScaleInPopsPastFullSizeAndSettles) {
  auto ctrl = AnimatorController::Create("Pop");
  ctrl->AddState("In", ProceduralClips::ScaleIn("", 0.4f, 0.2f));
  anim->SetRuntimeAnimatorController(ctrl);
  Step();
  EXPECT_LT(soldier->localScale().x, 0.2f);
  // Rounded up to whole frames, this brings the clip to about 0.28 s, where the scale is above its
  // final value. The next 0.2 s leads to about 0.48 s, after the curve has settled at exactly one.
  Play(0.26f);
  EXPECT_GT(soldier->localScale().x, 1.1f);
  Play(0.2f);
  EXPECT_EQ(soldier->localScale(), Vector3::one());
}

TEST_F(AnimatorTest, GenericBindingAnimatesANamedProperty) {
  // Static so that the setter below can reach it without a capture. It outlives a single run of
  // the test, hence the clear that follows.
  static std::map<const GameObject*, float> alpha;
  alpha.clear();
  AnimationBindings::RegisterFloat("test.alpha", [](GameObject* go, float v) { alpha[go] = v; });
  auto fade = AnimationClip::Create("Fade", 1.0f, false);
  fade->AddBindingTrack("Body", AnimProperty::Float, "test.alpha").Key(0, 1.0f).Key(1, 0.0f);
  // Nothing is registered under this name. The track must be passed over without upsetting the
  // valid one beside it.
  fade->AddBindingTrack("Body", AnimProperty::Float, "test.unregistered").Key(0, 5.0f);
  auto ctrl = AnimatorController::Create("Fader");
  ctrl->AddState("Fade", fade);
  anim->SetRuntimeAnimatorController(ctrl);
  Play(0.5f);
  // The value falls by one per second, so half a second leaves 0.5, and the tolerance covers one
  // frame's change of 0.017.
  EXPECT_NEAR(alpha[Part("Body")->gameObject()], 0.5f, 0.02f);
  Play(0.6f);
  EXPECT_EQ(alpha[Part("Body")->gameObject()], 0.0f);
  // Registrations are not tied to the animator or the engine instance, so the test removes its
  // own. Find then answers -1 for the unknown name.
  AnimationBindings::Unregister("test.alpha");
  EXPECT_EQ(AnimationBindings::Find("test.alpha"), -1);
}

TEST_F(AnimatorTest, OnlyEnabledAnimatorsAreUpdated) {
  auto& system = engine->GetModule<AnimationSystem>();
  EXPECT_EQ(system.count(), 1);
  anim->Play("Run");
  // Deactivating the object takes the animator out of the system's count at once, without waiting
  // for a frame.
  anim->gameObject()->SetActive(false);
  EXPECT_EQ(system.count(), 0);
  const float t = anim->stateTime();
  Step(10);
  EXPECT_EQ(anim->stateTime(), t);
}

// A clip holding a pose keeps writing it; the parts that do not move must not be
// marked as moved (colliders and world caches below them follow such marks), while
// what is moved, or pushed off the pose by other code, is written.
TEST_F(AnimatorTest, APoseHeldStillLeavesItsTransformsUnmarked) {
  // ArmL, Gun and ArmR have one key each and so hold still, one for each kind of transform
  // property. LegL moves and serves as the counter-check that writing still happens.
  auto hold = AnimationClip::Create("Hold", 1.0f, true);
  hold->AddTrack("Body/ArmL", AnimProperty::LocalRotation).Key(0, Vector3{20, 0, 0});
  hold->AddTrack("Body/LegL", AnimProperty::LocalRotation).Key(0, Vector3{0, 0, 0}).Key(1, Vector3{40, 0, 0});
  hold->AddTrack("Body/Gun", AnimProperty::LocalPosition).Key(0, Vector3{0.3f, 0.2f, 0.5f});
  hold->AddTrack("Body/ArmR", AnimProperty::LocalScale).Key(0, Vector3{1, 2, 1});
  auto c = AnimatorController::Create("Holder");
  c->AddState("Hold", hold);
  Transform* statue = BuildSoldier("Statue");
  statue->gameObject()->AddComponent<Animator>()->SetRuntimeAnimatorController(c);
  Step(2);
  Transform* arm = statue->Find("Body/ArmL");
  Transform* armR = statue->Find("Body/ArmR");
  Transform* leg = statue->Find("Body/LegL");
  Transform* gun = statue->Find("Body/Gun");
  const Quaternion held = arm->localRotation();
  EXPECT_EQ(held, Quaternion::Euler(20, 0, 0));
  EXPECT_EQ(gun->localPosition(), Vector3(0.3f, 0.2f, 0.5f));
  EXPECT_EQ(armR->localScale(), Vector3(1, 2, 1));
  // Taken only after the first frames have written the pose, since those writes are real changes
  // and do move the stamps.
  const uint32_t armStamp = arm->changeStamp(), armRStamp = armR->changeStamp(), gunStamp = gun->changeStamp();
  for (int i = 0; i < 5; ++i) {
    // Read anew in each round, so that every single frame has to write the leg. The seven frames
    // so far stay inside the first second of the clip, where its angle keeps rising.
    const uint32_t legStamp = leg->changeStamp();
    Step();
    EXPECT_NE(leg->changeStamp(), legStamp) << "the swinging leg is written every frame";
  }
  EXPECT_EQ(arm->changeStamp(), armStamp);
  EXPECT_EQ(armR->changeStamp(), armRStamp);
  EXPECT_EQ(gun->changeStamp(), gunStamp);
  const Quaternion now = arm->localRotation();
  // Compares bytes, because an equality test on rotations could pass despite a tiny drift that
  // builds up with repeated writing.
  EXPECT_EQ(std::memcmp(&held, &now, sizeof held), 0) << "the same bits as the first write";

  // Code turns the arm away: the animator puts the pose back on its next frame.
  arm->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  gun->SetLocalPosition({0, 0, 0});
  // One frame must be enough. Skipping the write has to depend on what the transform holds now,
  // not on what the animator last wrote.
  Step();
  const Quaternion back = arm->localRotation();
  EXPECT_EQ(std::memcmp(&held, &back, sizeof held), 0);
  EXPECT_EQ(gun->localPosition(), Vector3(0.3f, 0.2f, 0.5f));
}

}  // namespace
}  // namespace fl

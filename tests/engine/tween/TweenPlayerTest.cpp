// Tween recipes on templates: play on enable, lookup by id, restart, rewind.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenPlayer.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

// The tests add steps to a TweenPlayer, start it by hand or by enabling its object, and step
// frames to look at the transform on the way and at the end. A player remembers the pose it
// started from; Restart, Rewind and a new enable go back to that pose, so relative steps don't add
// up. End poses are compared exactly, while poses on the way are checked with a margin, since time
// advances in whole frames.
class TweenPlayerTest : public test::EngineFixture {
 protected:
  void Play(float seconds) {
    // The small margin keeps rounding in the summed frame times from costing an extra frame. The
    // loop waits on scaled time, so with a time scale of 0 it would never end.
    const double end = Time::time + seconds - 1e-6;
    while (Time::time < end) Step();
  }
};

TEST_F(TweenPlayerTest, TemplateRecipePlaysOnEnable) {
  // A building that pops in: from nothing to an overshoot and back to full size.
  Prefab building;
  building.name = "Building";
  building.build = [](GameObject* go) {
    auto* p = go->AddComponent<TweenPlayer>();
    p->id = "appear";
    p->playOnEnable = true;
    // The first step lasts no time and sets the scale to 0; the second grows it from there to 1
    // and passes 1 on the way.
    p->Add(TweenStep::ScaleTo(0.0f, 0.0f)).Add(TweenStep::ScaleTo(1.0f, 0.4f, Ease::OutBack));
  };
  GameObject* go = Instantiate(&building, {3, 0, 0}, Quaternion::identity());
  Step();
  EXPECT_LT(go->transform()->localScale().x, 0.2f);
  // With the first frame this is about 0.3 s into the 0.4 s step, where OutBack is above 1.
  Play(0.28f);
  EXPECT_GT(go->transform()->localScale().x, 1.0f) << "overshoot";
  Play(0.2f);
  EXPECT_EQ(go->transform()->localScale(), Vector3::one());
  EXPECT_FALSE(FindPlayer(go, "appear")->isPlaying());
}

TEST_F(TweenPlayerTest, FindPlayerPicksByIdOnTheObjectThenItsChildren) {
  GameObject* go = GameObject::Create("Base");
  GameObject* child = GameObject::Create("Model", go->transform());
  child->SetActive(false);
  auto* appear = go->AddComponent<TweenPlayer>();
  appear->id = "appear";
  auto* disappear = go->AddComponent<TweenPlayer>();
  disappear->id = "disappear";
  auto* coin = child->AddComponent<TweenPlayer>();
  coin->id = "coin";
  // Two players sit on the same object, so the id has to decide, not the component type alone.
  EXPECT_EQ(FindPlayer(go, "appear"), appear);
  EXPECT_EQ(FindPlayer(go, "disappear"), disappear);
  EXPECT_EQ(FindPlayer(go, "coin"), coin) << "inactive children are searched too";
  EXPECT_EQ(FindPlayer(go, "missing"), nullptr);
  // A null object gives a null result, so callers can pass on a failed lookup without a check of
  // their own.
  EXPECT_EQ(FindPlayer(nullptr, "appear"), nullptr);
}

TEST_F(TweenPlayerTest, RestartGoesBackToTheRememberedPose) {
  GameObject* go = GameObject::Create("Crate");
  go->transform()->SetLocalPosition({0, 1, 0});
  auto* p = go->AddComponent<TweenPlayer>();
  p->Add(TweenStep::MoveBy({0, 2, 0}, 0.5f, Ease::Linear));
  int completions = 0;
  p->onComplete.Add(this, [&] { ++completions; });
  p->Play();
  Play(0.6f);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 3, 0));
  EXPECT_EQ(completions, 1);

  // The pose is put back within the call, before a frame runs. Without that the relative step
  // would start at y = 3 and end at 5.
  p->Restart();
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 1, 0));
  Play(0.25f);
  // Half of the 0.5 s step has run, so y is 1 + 2 * 0.5 = 2.
  EXPECT_NEAR(go->transform()->localPosition().y, 2.0f, 0.05f);
  Play(0.3f);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 3, 0)) << "relative steps do not pile up";
  EXPECT_EQ(completions, 2);

  p->Play();
  // Rewind comes in the same frame as Play, and it must cancel that run as well as restore the
  // pose.
  p->Rewind();
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 1, 0));
  EXPECT_FALSE(p->isPlaying());
  Play(0.6f);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 1, 0));
}

TEST_F(TweenPlayerTest, DisappearSequenceHidesItsObjectAndStillCompletes) {
  GameObject* go = GameObject::Create("Base");
  auto* p = go->AddComponent<TweenPlayer>();
  // The last step switches off the object that carries the player. Deactivation stops a player, as
  // a later test shows, but here the run is at its end and must still report completion.
  p->Add(TweenStep::ScaleTo(0.0f, 0.3f, Ease::InBack)).Add(TweenStep::Activate(false));
  bool done = false;
  p->onComplete.Add(this, [&] { done = true; });
  p->Play();
  Play(0.4f);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_TRUE(done);
}

TEST_F(TweenPlayerTest, JoinedStepsRunTogetherAndChildStepsFindTheirTarget) {
  GameObject* go = GameObject::Create("Box");
  GameObject* lid = GameObject::Create("Lid", go->transform());
  auto* p = go->AddComponent<TweenPlayer>();
  p->Add(TweenStep::Wait(0.2f))
      .Add(TweenStep::RotateTo({-100, 0, 0}, 0.4f).At("Lid"))
      .Add(TweenStep::Punch({0.2f, 0.2f, 0.2f}, 0.2f).Joined())
      .Add(TweenStep::MoveTo({0, 0, 5}, 0.1f).At("Nowhere"));
  // The wait takes 0.2 s and the lid 0.4 s. The punch starts with the lid and ends sooner, so it
  // adds nothing; counting the step at "Nowhere" would give 0.7.
  EXPECT_FLOAT_EQ(p->Duration(), 0.6f) << "the step without a target is left out";
  // Capture starts after Duration has been called, so the message has to come from Play itself.
  Log::BeginCapture();
  p->Play();
  EXPECT_TRUE(Log::CapturedContains("no child \"Nowhere\""));
  Log::EndCapture();
  Play(0.3f);
  // At 0.3 s the punch is 0.1 s into its 0.2 s, around its peak.
  EXPECT_GT(go->transform()->localScale().x, 1.0f) << "the punch runs with the lid";
  EXPECT_NE(lid->transform()->localRotation(), Quaternion::identity());
  Play(0.5f);
  EXPECT_EQ(lid->transform()->localRotation(), Quaternion::Euler(-100, 0, 0));
  EXPECT_EQ(go->transform()->localScale(), Vector3::one());
}

TEST_F(TweenPlayerTest, DeactivationStopsItAndEnableReplaysFromTheStart) {
  GameObject* go = GameObject::Create("Coin");
  auto* p = go->AddComponent<TweenPlayer>();
  p->playOnEnable = true;
  p->Add(TweenStep::MoveTo({0, 4, 0}, 1.0f, Ease::Linear));
  // AddComponent ran on an active object before playOnEnable was set, so the first run is started
  // by hand.
  p->Play();
  Play(0.5f);
  go->SetActive(false);
  const Vector3 stopped = go->transform()->localPosition();
  Play(0.5f);
  EXPECT_EQ(go->transform()->localPosition(), stopped);
  go->SetActive(true);
  // Enabling restores the start pose at once, before a frame has run, and doesn't resume from
  // about y = 2.
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
  Play(1.1f);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 4, 0));
}

TEST_F(TweenPlayerTest, UnscaledPlayerRunsUnderPause) {
  GameObject* go = GameObject::Create("Panel");
  auto* p = go->AddComponent<TweenPlayer>();
  p->unscaledTime = true;
  p->Add(TweenStep::ScaleTo(2.0f, 0.2f));
  Time::timeScale = 0;
  p->Play();
  // Game time stands still here, so Play from the fixture would loop without end; StepSeconds
  // still returns.
  StepSeconds(0.3f);
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
}

}  // namespace
}  // namespace fl

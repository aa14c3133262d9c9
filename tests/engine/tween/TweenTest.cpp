// Tweens and sequences: eases, delays, loops, timelines, lifetime, time scales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

// The tests create tweens through the static factories, step the engine and compare the target's
// transform or a captured variable with values worked out by hand. A Tween or Sequence is a
// handle: the tween runs on when the handle is dropped, and a handle to a finished tween becomes
// inactive. Start values are read when a tween begins to move, which is what delays and sequences
// depend on. Final values are compared exactly, and values on the way get a margin for whole
// frames. Local variables captured by reference must outlive the tween that uses them.
class TweenTest : public test::EngineFixture {
 protected:
  Transform* MakeObject(Vector3 position = {}) {
    GameObject* go = GameObject::Create("Tweened");
    go->transform()->SetLocalPosition(position);
    return go->transform();
  }
  // Steps whole frames until at least `seconds` of game time have passed.
  void Play(float seconds) {
    // The margin of a millionth absorbs rounding in the summed frame times, which could otherwise
    // cost one more frame. This waits on scaled time, so tests that set the time scale to 0 use
    // StepSeconds instead.
    const double end = Time::time + seconds - 1e-6;
    while (Time::time < end) Step();
  }
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i < kEaseCount; ++i) {
    // The cast needs the enum values to run without gaps from 0 to kEaseCount - 1. A new ease
    // inside that range is then covered without a change here.
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f) << "ease " << i;
    EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f) << "ease " << i;
    EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f) << "clamped, ease " << i;
    const float mid = EvaluateEase(e, 0.5f);
    // The range is wider than 0 to 1 because some curves overshoot or pull back on purpose.
    EXPECT_GT(mid, -0.6f) << "ease " << i;
    EXPECT_LT(mid, 1.6f) << "ease " << i;
  }
}

TEST(Ease, ShapesOfTheMainCurves) {
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::Linear, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::InQuad, 0.5f), 0.25f);
  // OutQuad mirrors InQuad: 1 - (1 - 0.5)^2 = 0.75, against 0.5^2 = 0.25.
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::InOutQuad, 0.5f), 0.5f);
  EXPECT_NEAR(EvaluateEase(Ease::InOutSine, 0.5f), 0.5f, 1e-6f);
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f) << "OutBack overshoots before settling";
  EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f) << "InBack pulls back first";
  EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.15f), 1.0f);
  // OutBounce touches 1 at each bounce and never exceeds it.
  for (float t = 0; t <= 1.0f; t += 0.01f) EXPECT_LE(EvaluateEase(Ease::OutBounce, t), 1.0f + 1e-6f);
}

TEST_F(TweenTest, EveryEaseEndsExactlyOnTheTarget) {
  // Values for which from + (to - from) * 1 is not exactly `to` in float.
  const Vector3 from{0.7f, 1.1f, -2.3f};
  const Vector3 to{0.1f, -0.3f, 0.7f};
  for (int i = 0; i < kEaseCount; ++i) {
    Transform* t = MakeObject(from);
    Tween::LocalMove(t, to, 0.25f).SetEase(static_cast<Ease>(i));
    Play(0.3f);
    const Vector3 p = t->localPosition();
    // Exact equality means that the last update has to write the target value itself, not a result
    // interpolated up to 1.
    EXPECT_EQ(p.x, to.x) << "ease " << i;
    EXPECT_EQ(p.y, to.y) << "ease " << i;
    EXPECT_EQ(p.z, to.z) << "ease " << i;
  }
  EXPECT_EQ(Tween::ActiveCount(), 0) << "finished tweens are removed";
}

TEST_F(TweenTest, OutBackOvershootsHalfwayThenSettles) {
  Transform* t = MakeObject();
  t->SetLocalScale(Vector3::zero());
  Tween::Scale(t, 1.0f, 1.0f).SetEase(Ease::OutBack);
  // This is 0.7 of the one-second tween, where OutBack is past its target.
  Play(0.7f);
  EXPECT_GT(t->localScale().x, 1.0f);
  Play(0.4f);
  EXPECT_EQ(t->localScale(), Vector3::one());
}

TEST_F(TweenTest, DelayHoldsThenStartsFromWhereTheTargetIsThen) {
  Transform* t = MakeObject({0, 0, 0});
  Tween::Move(t, {10, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  Play(0.25f);
  EXPECT_EQ(t->position(), Vector3(0, 0, 0));
  t->SetPosition({4, 0, 0});  // moved by code during the delay
  Play(0.25f + 0.5f);
  // One second has passed: 0.5 s of delay and 0.5 s of motion, so x is 4 + 6 * 0.5 = 7. A start
  // value read when the tween was created would give 5.
  EXPECT_NEAR(t->position().x, 7.0f, 0.1f) << "halfway from 4 to 10";
  Play(0.6f);
  EXPECT_EQ(t->position(), Vector3(10, 0, 0));
}

TEST_F(TweenTest, RestartLoopsRunEachPassFromTheStart) {
  Transform* t = MakeObject();
  int steps = 0, completes = 0;
  Tween::LocalMove(t, {1, 0, 0}, 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(3, LoopType::Restart)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completes; });
  Play(1.5f);
  EXPECT_NEAR(t->localPosition().x, 0.5f, 0.02f) << "second pass, halfway";
  // Only the first pass has ended at 1.5 s. The third and last pass also counts as a step, so the
  // total reaches 3 next to a single completion.
  EXPECT_EQ(steps, 1);
  Play(2.0f);
  EXPECT_EQ(t->localPosition().x, 1.0f);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, YoyoGoesThereAndBackAndEndsOnTheStart) {
  Transform* t = MakeObject({2, 0, 0});
  // A loop count of 2 means one pass out and one back, so the tween takes 1 s and ends on its
  // start value, not on the target.
  Tween h = Tween::LocalMove(t, {6, 0, 0}, 0.5f).SetEase(Ease::InOutQuad).SetLoops(2, LoopType::Yoyo);
  Play(0.5f);
  EXPECT_NEAR(t->localPosition().x, 6.0f, 0.05f);
  Play(0.25f);
  // InOutQuad is 0.5 at its midpoint, so x is halfway between 6 and 2.
  EXPECT_NEAR(t->localPosition().x, 4.0f, 0.1f) << "halfway back";
  Play(0.3f);
  EXPECT_EQ(t->localPosition(), Vector3(2, 0, 0));
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, EndlessLoopsKeepGoingUntilKilled) {
  Transform* t = MakeObject();
  // A full turn ends on the same orientation as it starts. The tween must follow the angle, since
  // blending between the two rotations would show no motion at all.
  Tween h = Tween::RotateBy(t, {0, 360, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
  // An endless tween has no total length, and -1 stands for that.
  EXPECT_EQ(h.Duration(), -1.0f);
  Play(10.5f);
  EXPECT_TRUE(h.IsPlaying());
  EXPECT_NEAR(Vector3::Angle(t->forward(), Vector3::back()), 0.0f, 2.0f) << "half a turn into the 11th pass";
  // Kill without an argument leaves the target where it is and doesn't jump to the end.
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  const Quaternion r = t->localRotation();
  Play(0.2f);
  EXPECT_EQ(t->localRotation(), r);
}

TEST_F(TweenTest, SequencePlacesAppendJoinIntervalAndCallback) {
  std::vector<std::pair<std::string, double>> log;
  // Each callback keeps a reference to log and its own copy of the name pointer, which points to a
  // string literal and so stays valid.
  auto mark = [&](const char* what) { return [&log, what] { log.push_back({what, Time::time}); }; };
  Transform* a = MakeObject();
  Transform* b = MakeObject();
  Transform* c = MakeObject();
  Sequence s = Sequence::Create();
  s.Append(Tween::LocalMove(a, {1, 0, 0}, 1.0f).OnStart(mark("a")))
      .Append(Tween::LocalMove(b, {1, 0, 0}, 1.0f).OnStart(mark("b")))
      .Join(Tween::LocalMove(c, {1, 0, 0}, 0.5f).OnStart(mark("c")))
      .AppendInterval(0.5f)
      .AppendCallback(mark("callback"))
      .Insert(0.25f, Tween::DelayedCall(0.0f, mark("inserted")));
  s.OnComplete(mark("done"));
  // The first move fills 0 to 1 and the second 1 to 2. The joined one starts with the second at 1,
  // the interval runs to 2.5 and the callback sits there. The call inserted at 0.25 adds no
  // length.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Play(3.0f);
  // Entries that fall on the same time keep a fixed order: the second move starts before the one
  // joined to it, and the sequence's last callback runs before its completion.
  const std::vector<std::pair<std::string, double>> expected = {{"a", 0.0}, {"inserted", 0.25}, {"b", 1.0},
                                                                {"c", 1.0}, {"callback", 2.5},  {"done", 2.5}};
  ASSERT_EQ(log.size(), expected.size());
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].first, expected[i].first);
    // Events fire on frame boundaries, so each may be off by up to one frame of 1/60 s.
    EXPECT_NEAR(log[i].second, expected[i].second, 1.0 / 60 + 1e-6) << log[i].first;
  }
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, SequencedMovesContinueFromThePreviousEnd) {
  Transform* t = MakeObject();
  Sequence::Create()
      .Append(Tween::LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(Tween::LocalMove(t, {1, 2, 0}, 0.5f).SetEase(Ease::Linear));
  // The second move is halfway. It has to read its start when its turn comes: x would be 0.5 here
  // if it had stored x = 0 on creation.
  Play(0.75f);
  EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
  EXPECT_NEAR(t->localPosition().y, 1.0f, 0.05f);
  Play(0.3f);
  EXPECT_EQ(t->localPosition(), Vector3(1, 2, 0));
}

TEST_F(TweenTest, RestartingSequenceLoopRewindsLaterSteps) {
  Transform* t = MakeObject();
  t->SetLocalScale(Vector3::zero());
  int calls = 0;
  Sequence s = Sequence::Create();
  s.Append(Tween::Scale(t, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Append(Tween::Scale(t, 2.0f, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++calls; });
  s.SetLoops(2, LoopType::Restart);
  Play(1.25f);
  // At 1.25 s the second pass is 0.25 s into its first step, which must grow from 0 again.
  // Starting from the 2 left by the first pass would give 1.5.
  EXPECT_NEAR(t->localScale().x, 0.5f, 0.05f) << "second pass, first step halfway";
  EXPECT_EQ(calls, 1);
  Play(0.8f);
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(calls, 2) << "the callback runs once per pass";
}

TEST_F(TweenTest, YoyoSequenceReturnsEveryStepToItsStart) {
  Transform* t = MakeObject();
  Sequence s = Sequence::Create();
  // The move and the scale run one after the other, so on the way back the scale is undone first
  // and then the position.
  s.Append(Tween::LocalMove(t, {1, 0, 0}, 0.5f)).Append(Tween::Scale(t, 2.0f, 0.5f));
  s.SetLoops(2, LoopType::Yoyo);
  Play(1.0f);
  EXPECT_EQ(t->localPosition(), Vector3(1, 0, 0));
  EXPECT_NEAR(t->localScale().x, 2.0f, 1e-4f);
  Play(1.1f);
  EXPECT_EQ(t->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(t->localScale(), Vector3(1, 1, 1)) << "the later step is put back although time jumped past its start";
}

TEST_F(TweenTest, TweenDiesWithItsTargetWithoutCallingTheSetter) {
  GameObject* go = GameObject::Create("Faded");
  int sets = 0;
  float alpha = 1.0f;
  bool completed = false;
  // The object isn't read by the getter or the setter. It is passed so that the tween ends with
  // it.
  Tween h = Tween::To(
                go, [&] { return alpha; },
                [&](float v) {
                  alpha = v;
                  ++sets;
                },
                0.0f, 1.0f)
                .OnComplete([&] { completed = true; });
  Transform* moved = MakeObject();
  // As a child, this object is freed together with its parent, so its tween has to go as well.
  moved->SetParent(go->transform());
  Tween::Move(moved, {5, 5, 5}, 1.0f);
  Play(0.25f);
  ASSERT_GT(sets, 0);
  Destroy(go);
  Step();  // still live during the frame of its Destroy, freed at its end
  // The setter may still run in the frame of the Destroy, so the count is taken after that frame.
  const int setsAtFree = sets;
  Play(1.0f);
  EXPECT_EQ(sets, setsAtFree) << "no setter call after the target is freed";
  // A tween that loses its target ends without a completion call, so OnComplete can't be relied on
  // for cleanup.
  EXPECT_FALSE(completed);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatObjectsTweens) {
  GameObject* go = GameObject::Create("A");
  Transform* other = MakeObject();
  Tween::Move(go->transform(), {1, 0, 0}, 1.0f);
  float v = 0;
  Tween::To(
      go, [&] { return v; }, [&](float x) { v = x; }, 3.0f, 1.0f);
  Tween keep = Tween::Move(other, {1, 0, 0}, 1.0f);
  // The second argument asks for completion: both tweens jump to their end values inside the call,
  // with no frame in between. The result is the number of tweens killed.
  EXPECT_EQ(Tween::Kill(go, true), 2);
  EXPECT_EQ(go->transform()->position(), Vector3(1, 0, 0)) << "completed on kill";
  EXPECT_EQ(v, 3.0f);
  Step();
  EXPECT_TRUE(keep.IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 1);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
  Transform* scaled = MakeObject();
  Transform* unscaled = MakeObject();
  Tween::LocalMove(scaled, {1, 0, 0}, 0.5f);
  Tween::LocalMove(unscaled, {1, 0, 0}, 0.5f).SetUpdate(true);
  Time::timeScale = 0;
  // A full second passes in unscaled time, enough for the second tween to finish while the first
  // hasn't moved.
  StepSeconds(1.0f);
  EXPECT_EQ(scaled->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(unscaled->localPosition(), Vector3(1, 0, 0));
  Time::timeScale = 1;
  // After the pause the scaled tween still needs its whole 0.5 s.
  Play(0.6f);
  EXPECT_EQ(scaled->localPosition(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, StaleHandlesAreHarmless) {
  Transform* t = MakeObject();
  Tween old = Tween::LocalMove(t, {1, 0, 0}, 0.1f);
  Play(0.2f);
  ASSERT_FALSE(old.IsActive());
  Tween fresh = Tween::LocalMove(t, {0, 5, 0}, 1.0f);  // likely reuses the freed slot
  // These calls go through a handle whose tween is gone. If the handle were matched by slot alone,
  // they would finish, pause or change the new tween.
  old.Kill(true);
  old.Pause();
  // Setters on a dead handle do nothing, but they still return something to chain on.
  old.SetEase(Ease::OutBounce).SetLoops(4);
  EXPECT_TRUE(fresh.IsPlaying());
  EXPECT_FALSE(fresh == old);
  // A handle that was never assigned must take the same calls as a stale one.
  Tween none;
  none.Kill();
  EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenTest, KillingItselfFromACallbackIsSafe) {
  Transform* t = MakeObject();
  Tween h;
  int updates = 0;
  // The callback captures h by reference. It runs during a later step, when the assignment has
  // been made, so h refers to this tween by then.
  h = Tween::LocalMove(t, {1, 0, 0}, 1.0f).OnUpdate([&] {
    if (++updates == 3) h.Kill();
  });
  Play(1.0f);
  // Killing from inside the callback takes effect at once: no further update comes in the rest of
  // the second.
  EXPECT_EQ(updates, 3);
  EXPECT_LT(t->localPosition().x, 1.0f);
}

TEST_F(TweenTest, PauseRestartAndRewind) {
  Transform* t = MakeObject();
  // Without this the finished tween would be removed and there would be nothing left for Restart
  // to act on.
  Tween h = Tween::LocalMove(t, {2, 0, 0}, 1.0f).SetEase(Ease::Linear).SetAutoKill(false);
  Play(0.5f);
  h.Pause();
  const float paused = t->localPosition().x;
  Play(0.5f);
  EXPECT_EQ(t->localPosition().x, paused);
  h.Play();
  // Half a second had run before the pause, so 0.6 s more is enough to finish.
  Play(0.6f);
  EXPECT_EQ(t->localPosition().x, 2.0f);
  EXPECT_TRUE(h.IsComplete());
  EXPECT_TRUE(h.IsActive()) << "kept for Restart";

  h.Restart();
  // The start value is written inside Restart, without waiting for a frame.
  EXPECT_EQ(t->localPosition().x, 0.0f);
  Play(0.5f);
  EXPECT_NEAR(t->localPosition().x, 1.0f, 0.05f);
  // Rewind also writes the start value at once, but unlike Restart it leaves the tween paused
  // until something plays it.
  h.Rewind();
  EXPECT_EQ(t->localPosition().x, 0.0f);
  Play(0.5f);
  EXPECT_EQ(t->localPosition().x, 0.0f) << "rewound tweens stay paused";
}

TEST_F(TweenTest, PunchScalePulsesAndReturns) {
  Transform* t = MakeObject();
  t->SetLocalScale({2, 2, 2});
  Tween::PunchScale(t, {0.5f, 0.5f, 0.5f}, 0.4f);
  Play(0.2f);
  // Half of the 0.4 s has run, and the full punch is added to the starting scale: 2 + 0.5 = 2.5.
  EXPECT_NEAR(t->localScale().x, 2.5f, 0.01f) << "peak at the middle";
  Play(0.25f);
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, RelativeAndColourTweens) {
  Transform* t = MakeObject({1, 1, 1});
  // SetRelative turns the target into an offset, so the end is (1, 1, 1) + (0, 2, 0) = (1, 3, 1).
  Tween::LocalMove(t, {0, 2, 0}, 0.2f).SetRelative();
  Color c = Color::white();
  // With no object to bind to, nothing ends this tween early. It writes to a local variable, so it
  // has to finish before the test returns.
  Tween::To(
      nullptr, [&] { return c; }, [&](Color v) { c = v; }, Color(1, 0, 0, 0), 0.2f);
  Play(0.3f);
  EXPECT_EQ(t->localPosition(), Vector3(1, 3, 1));
  EXPECT_EQ(c, Color(1, 0, 0, 0));
}

TEST_F(TweenTest, RotateTakesTheShortWay) {
  Transform* t = MakeObject();
  t->SetEulerAngles({0, 350, 0});
  Tween::Rotate(t, Vector3{0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Play(0.5f);
  // From 350 to 10 degrees the short way is 20 degrees, with 0 at the middle. Blending the plain
  // angles would cover 340 degrees and pass 180 instead.
  EXPECT_NEAR(Quaternion::Angle(t->rotation(), Quaternion::identity()), 0.0f, 0.5f) << "through 0, not 180";
  Play(0.6f);
  EXPECT_EQ(t->rotation(), Quaternion::Euler(0, 10, 0));
}

}  // namespace
}  // namespace fl

/*
 * Checks how coroutines owned by a behaviour start, wait, nest and stop as the engine is stepped.
 * A test makes a Host, starts one of its routines, then advances by frames or seconds; the routine
 * reports through the host's log or a counter the test passes in. Several tests end by checking
 * that the world's live routine count is zero, so a stopped routine must be released, not merely
 * left waiting.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

using Strings = std::vector<std::string>;

// Owns routines started by the tests.
class Host : public Behaviour {
 public:
  std::vector<std::string> log;
  int fixedCalls = 0;

  Routine GameWait(float s) {
    co_await WaitForSeconds{s};
    log.push_back("game");
  }
  Routine RealWait(float s) {
    co_await WaitForSecondsRealtime{s};
    log.push_back("real");
  }
  Routine EndOfFrameWait() {
    co_await WaitForEndOfFrame{};
    log.push_back("eof frame " + std::to_string(Time::frameCount) + (endOfFrameAfterLate ? " after late" : ""));
  }
  Routine FixedWait() {
    // Counted before the wait, so "+1" shows that the routine resumed after the step's FixedUpdate
    // and not ahead of it.
    int before = fixedCalls;
    co_await WaitForFixedUpdate{};
    log.push_back("fixed +" + std::to_string(fixedCalls - before));
  }
  // Counts before it waits, so the total is one for the start plus one per resume. The pointer is
  // used on each resume, so the counter must outlive the stepping.
  Routine Counter(int* n) {
    for (;;) {
      ++*n;
      co_await NextFrame{};
    }
  }
  Routine Inner() {
    log.push_back("inner start");
    co_await WaitForSeconds{0.1f};
    log.push_back("inner end");
  }
  Routine Outer() {
    log.push_back("outer start");
    co_await Inner();
    log.push_back("outer end");
  }
  Routine Until(bool* flag) {
    // The lambda reads the flag through the pointer at each test, so a change made between frames
    // is seen.
    co_await WaitUntil{[flag] { return *flag; }};
    log.push_back("until");
  }
  Routine SelfStop() {
    log.push_back("before");
    // Called from inside the running routine, which still carries on to its next wait; it must not
    // resume from there.
    StopAllCoroutines();
    co_await NextFrame{};
    log.push_back("after");
  }
  // Cleared in Update and set in LateUpdate, so true at the end of a frame means this frame's
  // LateUpdate has run.
  bool endOfFrameAfterLate = false;

 protected:
  void FixedUpdate() override { ++fixedCalls; }
  void Update() override { endOfFrameAfterLate = false; }
  void LateUpdate() override { endOfFrameAfterLate = true; }
};

class RoutineTest : public EngineFixture {
 protected:
  Host* MakeHost() {
    GameObject* go = GameObject::Create("host");
    return go->AddComponent<Host>();
  }
};

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
  Host* h = MakeHost();
  int n = 0;
  h->StartCoroutine(h->Counter(&n));
  EXPECT_EQ(n, 1);
  Step();
  EXPECT_EQ(n, 2);
  Step(3);
  // One from the start, then one per step: 1 + 1 + 3 = 5.
  EXPECT_EQ(n, 5);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeWaits) {
  Host* h = MakeHost();
  Time::timeScale = 0.0f;
  h->StartCoroutine(h->GameWait(0.5f));
  h->StartCoroutine(h->RealWait(0.5f));
  StepSeconds(1.0f);
  EXPECT_EQ(h->log, (Strings{"real"}));
  Time::timeScale = 1.0f;
  // None of the frozen second counted towards the game wait, so its full 0.5 s has to pass now.
  StepSeconds(0.6f);
  EXPECT_EQ(h->log, (Strings{"real", "game"}));
}

TEST_F(RoutineTest, GameTimeWaitEndsAfterItsSeconds) {
  Host* h = MakeHost();
  h->StartCoroutine(h->GameWait(0.25f));
  StepSeconds(0.2f);
  EXPECT_TRUE(h->log.empty());
  // The total goes from 0.2 s to 0.3 s and so crosses the 0.25 s wait.
  StepSeconds(0.1f);
  EXPECT_EQ(h->log, (Strings{"game"}));
}

TEST_F(RoutineTest, EndOfFrameWaitResumesSameFrameAfterLateUpdate) {
  Host* h = MakeHost();
  Step();  // Start has run
  int64_t frame = Time::frameCount;
  h->StartCoroutine(h->EndOfFrameWait());
  Step();
  ASSERT_EQ(h->log.size(), 1u);
  // Started between frames, so it resumes at the end of the next frame, after LateUpdate.
  EXPECT_EQ(h->log[0], "eof frame " + std::to_string(frame + 1) + " after late");
}

TEST_F(RoutineTest, FixedUpdateWaitResumesAfterTheNextPhysicsStep) {
  Host* h = MakeHost();
  Step();
  h->StartCoroutine(h->FixedWait());
  Step(2);
  ASSERT_EQ(h->log.size(), 1u);
  EXPECT_EQ(h->log[0], "fixed +1");

  Host* frozen = MakeHost();
  Step();
  Time::timeScale = 0;
  frozen->StartCoroutine(frozen->FixedWait());
  Step(10);
  EXPECT_TRUE(frozen->log.empty()) << "no fixed steps while paused";
  Time::timeScale = 1;
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItNested) {
  Host* h = MakeHost();
  h->StartCoroutine(h->Outer());
  // Awaiting Inner runs it at once, with no frame in between; its wait then holds up Outer as
  // well.
  EXPECT_EQ(h->log, (Strings{"outer start", "inner start"}));
  StepSeconds(0.2f);
  EXPECT_EQ(h->log, (Strings{"outer start", "inner start", "inner end", "outer end"}));
  EXPECT_EQ(World::Get().liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilContinuesAtOnceWhenTrueElseTestsEachFrame) {
  Host* h = MakeHost();
  bool flag = true;
  h->StartCoroutine(h->Until(&flag));
  EXPECT_EQ(h->log, (Strings{"until"}));
  bool later = false;
  h->StartCoroutine(h->Until(&later));
  // The log still holds the entry from the first routine, so a size of 1 means the second has not
  // continued.
  Step(3);
  EXPECT_EQ(h->log.size(), 1u);
  later = true;
  Step();
  EXPECT_EQ(h->log.size(), 2u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
  Host* h = MakeHost();
  int n = 0;
  h->StartCoroutine(h->Counter(&n));
  h->SetEnabled(false);
  Step(2);
  // One from the start plus two steps; deactivating the object afterwards freezes the count at 3.
  EXPECT_EQ(n, 3) << "a disabled behaviour's routines run on";
  h->gameObject()->SetActive(false);
  Step(2);
  EXPECT_EQ(n, 3);
  h->gameObject()->SetActive(true);
  Step(2);
  EXPECT_EQ(n, 3) << "routines do not come back on reactivation";
  EXPECT_EQ(World::Get().liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineOfAnInactiveObjectDoesNotStart) {
  Host* h = MakeHost();
  h->gameObject()->SetActive(false);
  int n = 0;
  Coroutine c = h->StartCoroutine(h->Counter(&n));
  // The handle tests false, and the body did not run even as far as its first increment.
  EXPECT_FALSE(c);
  EXPECT_EQ(n, 0);
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatOne) {
  Host* h = MakeHost();
  int a = 0, b = 0;
  Coroutine ca = h->StartCoroutine(h->Counter(&a));
  h->StartCoroutine(h->Counter(&b));
  h->StopCoroutine(ca);
  Step(2);
  // The stopped counter keeps its 1 from the start, while the other reaches 1 + 2 = 3.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  Host* h = MakeHost();
  h->StartCoroutine(h->SelfStop());
  Step(3);
  EXPECT_EQ(h->log, (Strings{"before"}));
  EXPECT_EQ(World::Get().liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerNeverResumes) {
  Host* h = MakeHost();
  int n = 0;
  h->StartCoroutine(h->Counter(&n));
  Destroy(h->gameObject());
  Step();
  // The baseline is taken after the step that carries out the deferred destroy, as the routine may
  // still resume once within that frame.
  int after = n;
  Step(3);
  EXPECT_EQ(n, after);
  EXPECT_EQ(World::Get().liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, InvokeCallsAfterGameTime) {
  Host* h = MakeHost();
  int calls = 0;
  h->Invoke([&] { ++calls; }, 0.5f);
  StepSeconds(0.4f);
  EXPECT_EQ(calls, 0);
  StepSeconds(0.2f);
  EXPECT_EQ(calls, 1);
  // A further second shows that the call is made once and does not repeat.
  StepSeconds(1.0f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace fl::test

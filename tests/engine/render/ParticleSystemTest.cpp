// Particle simulation runs headless: emission, lifetimes, playOnAwake, callbacks.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

// Steps particle systems through engine frames without drawing and checks the counts, states and
// callbacks that result. MakeBurst supplies a one-shot system with a single burst at time 0, while
// tests of steady emission build their own object. Particles are born during a step, not when play
// begins, so settings changed between creation and the first Step still reach the first particles.
// Several tests take one Step for the birth and only then advance by seconds, so that ages count
// from a known moment.
class ParticleTest : public EngineFixture {
 protected:
  // A one-shot burst of `count` particles living `life` seconds.
  ParticleSystem* MakeBurst(int count, float life, bool playOnAwake = true) {
    GameObject* go = GameObject::Create("Burst");
    // The object stays inactive until its fields are set, so the SetActive(true) below is the
    // activation that reads playOnAwake. On an active object the system could start before that
    // flag was turned off.
    go->SetActive(false);
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 0;
    ps->startLifetime = life;
    ps->bursts = {{0, count}};
    ps->playOnAwake = playOnAwake;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleTest, BurstEmitsItsCountOnTheFirstStep) {
  ParticleSystem* ps = MakeBurst(30, 1.0f);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  Step();
  EXPECT_EQ(ps->particleCount(), 30);
  Step(10);
  EXPECT_EQ(ps->particleCount(), 30) << "a burst fires once per cycle";
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem* ps = MakeBurst(12, 0.5f);
  Step();  // born with age 0
  StepSeconds(0.45f);
  EXPECT_EQ(ps->particleCount(), 12);
  // 0.45 s is short of the 0.5 s life and 0.55 s is past it, so the whole burst dies between the
  // two checks.
  StepSeconds(0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, LifetimeRangeGivesEachParticleItsOwnDeath) {
  ParticleSystem* ps = MakeBurst(200, 1.0f);
  ps->startLifetime = ParticleRange(0.2f, 1.0f);
  Step();
  StepSeconds(0.6f);
  // Lives spread evenly over 0.2 to 1.0 s leave about half of the 200 alive at 0.6 s. The wide
  // limits leave room for the random draw yet rule out one shared death.
  EXPECT_GT(ps->particleCount(), 20);
  EXPECT_LT(ps->particleCount(), 180);
}

TEST_F(ParticleTest, RateOverTimeEmitsSteadily) {
  GameObject* go = GameObject::Create("Smoke");
  ParticleSystem* ps = go->AddComponent<ParticleSystem>();
  ps->rateOverTime = 30;
  ps->startLifetime = 10;
  StepSeconds(2.0f);
  // 30 per second for 2 s gives 60, and with a 10 s life none has died yet.
  EXPECT_NEAR(ps->particleCount(), 60, 1);
}

TEST_F(ParticleTest, MaxParticlesCapsTheCount) {
  ParticleSystem* ps = MakeBurst(50, 5.0f);
  ps->maxParticles = 20;
  Step();
  EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleTest, StartDelayHoldsBackEmission) {
  ParticleSystem* ps = MakeBurst(5, 5.0f);
  // MakeBurst has already started the system, so it is stopped and cleared first and the delay
  // counts from the new Play. The burst is due at 0.5 s, between the two checks.
  ps->Stop(true);
  Step();
  ps->startDelay = 0.5f;
  ps->Play();
  StepSeconds(0.4f);
  EXPECT_EQ(ps->particleCount(), 0);
  StepSeconds(0.2f);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, LoopingSystemRepeatsItsBurstsEveryCycle) {
  ParticleSystem* ps = MakeBurst(4, 10.0f);
  ps->looping = true;
  ps->duration = 1.0f;
  // The extra 0.05 s carries the run past the cycle that begins at 3 s. Four bursts of 4 make 16,
  // and a 10 s life keeps the early ones.
  StepSeconds(3.05f);
  EXPECT_EQ(ps->particleCount(), 16) << "bursts at 0, 1, 2 and 3 s";
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, PlayOnAwakeStartsOnEveryActivation) {
  ParticleSystem* ps = MakeBurst(8, 10.0f);
  Step();
  EXPECT_EQ(ps->particleCount(), 8);
  ps->gameObject()->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0) << "deactivation takes the particles away";
  Step();
  ps->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, WithoutPlayOnAwakeNothingHappensUntilPlay) {
  ParticleSystem* ps = MakeBurst(8, 10.0f, false);
  Step(5);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  Step();
  EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, DisablingTakesTheSystemOutAndEnablingRestartsIt) {
  GameObject* go = GameObject::Create("Smoke");
  ParticleSystem* ps = go->AddComponent<ParticleSystem>();
  ps->rateOverTime = 60;
  StepSeconds(0.5f);
  EXPECT_GT(ps->particleCount(), 0);
  ps->SetEnabled(false);
  EXPECT_EQ(RenderWorld::Get()->particleSystems.size(), 0u);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->SetEnabled(true);
  EXPECT_EQ(RenderWorld::Get()->particleSystems.size(), 1u);
  EXPECT_TRUE(ps->isPlaying());
  StepSeconds(0.5f);
  EXPECT_NEAR(ps->particleCount(), 30, 1);
}

TEST_F(ParticleTest, OnStoppedFiresOnceWhenTheLastParticleOfAOneShotDies) {
  ParticleSystem* ps = MakeBurst(5, 0.3f);
  int stopped = 0;
  ParticleSystem* reported = nullptr;
  ps->onStopped.Add(this, [&](ParticleSystem* p) {
    ++stopped;
    reported = p;
  });
  StepSeconds(0.2f);
  EXPECT_EQ(stopped, 0);
  StepSeconds(2.0f);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(reported, ps);
  ps->Play();
  StepSeconds(2.0f);
  EXPECT_EQ(stopped, 2) << "each run reports once";
}

TEST_F(ParticleTest, StopLetsLiveParticlesFinishThenReports) {
  GameObject* go = GameObject::Create("Smoke");
  ParticleSystem* ps = go->AddComponent<ParticleSystem>();
  ps->rateOverTime = 50;
  ps->startLifetime = 0.5f;
  int stopped = 0;
  ps->onStopped.Add(this, [&](ParticleSystem*) { ++stopped; });
  StepSeconds(0.3f);
  const int alive = ps->particleCount();
  ASSERT_GT(alive, 0);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  Step();
  EXPECT_GT(ps->particleCount(), 0);
  // Without clearing, Stop ends emission only: the count may fall as particles age but can't rise.
  // The 0.6 s that follow outlast the 0.5 s life.
  EXPECT_LE(ps->particleCount(), alive);
  StepSeconds(0.6f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(stopped, 1);
}

TEST_F(ParticleTest, StopWithClearEndsAtOnceAndStillReports) {
  ParticleSystem* ps = MakeBurst(10, 5.0f);
  int stopped = 0;
  ps->onStopped.Add(this, [&](ParticleSystem*) { ++stopped; });
  Step();
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  Step();
  EXPECT_EQ(stopped, 1);
}

TEST_F(ParticleTest, GravityPullsAndDragSlows) {
  struct Case {
    float gravity, drag, speed;
    float expectVy;  // after one second
  };
  // Gravity alone gives -9.81 after one second. Drag 0.5 slows speed 4 to about 4 * exp(-0.5) =
  // 2.43, which the 0.2 tolerance accepts against 4 * 0.6 = 2.4. The last case has neither and
  // keeps its speed.
  for (const Case& c : {Case{1.0f, 0.0f, 0.0f, -9.81f}, Case{0.0f, 0.5f, 4.0f, 4.0f * 0.6f},
                        Case{0.0f, 0.0f, 4.0f, 4.0f}}) {
    ParticleSystem* ps = MakeBurst(1, 5.0f);
    ps->shape = ParticleShape::Box;
    ps->boxSize = {0, 0, 0};
    ps->transform()->SetEulerAngles({-90, 0, 0});  // emit straight up
    ps->startSpeed = c.speed;
    ps->gravityModifier = c.gravity;
    ps->drag = c.drag;
    Step();
    StepSeconds(1.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].velocity.y, c.expectVy, 0.2f) << c.gravity << " " << c.drag;
    Destroy(ps->gameObject());
    Step();
  }
}

TEST_F(ParticleTest, ConeEmitsAlongTheEmitterForwardWithinItsAngle) {
  ParticleSystem* ps = MakeBurst(100, 5.0f);
  ps->transform()->SetEulerAngles({-90, 0, 0});  // forward turned to +y
  ps->angle = 20;
  ps->startSpeed = 1;
  Step();
  ASSERT_EQ(ps->particleCount(), 100);
  for (const Particle& p : ps->particles()) {
    const Vector3 dir = p.velocity.normalized();
    // The y of a unit vector is the cosine of its angle to +y, so larger means nearer the axis.
    // The extra half degree absorbs rounding at the cone's edge.
    EXPECT_GT(dir.y, std::cos(20.5f * Mathf::Deg2Rad)) << dir.x << " " << dir.y << " " << dir.z;
  }
}

TEST_F(ParticleTest, ColourAndSizeFollowTheirCurvesOverLife) {
  ParticleSystem* ps = MakeBurst(1, 1.0f);
  ps->startSize = 2.0f;
  ps->colorOverLifetime.keys = {{0, Color::white()}, {1, Color(1, 0, 0, 0)}};
  ps->sizeOverLifetime.keys = {{0, 0.0f}, {1, 1.0f}};
  Step();
  StepSeconds(0.5f);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  // The age is read back, not assumed to be 0.5 s, so the expected values hold whatever the steps
  // add up to.
  const float t = p.age / p.lifetime;
  EXPECT_NEAR(ps->ParticleSize(p), 2.0f * t, 1e-4f);
  const Color c = ps->ParticleColor(p);
  EXPECT_NEAR(c.g, 1.0f - t, 1e-4f);
  EXPECT_NEAR(c.a, 1.0f - t, 1e-4f);
}

TEST_F(ParticleTest, TriggerReportsParticlesEnteringOnceAndCanKillThem) {
  for (bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "kill on enter" : "keep");
    ParticleSystem* ps = MakeBurst(10, 5.0f);
    ps->shape = ParticleShape::Box;
    ps->boxSize = {0, 0, 0};
    ps->startSpeed = 5;  // straight along +z
    ps->triggers = {{{0, 0, 2}, 0.5f, nullptr, kill}};
    int calls = 0, entered = 0;
    ps->onParticleTrigger.Add(this, [&](int index, int count) {
      EXPECT_EQ(index, 0);
      ++calls;
      entered += count;
    });
    StepSeconds(1.0f);
    // At speed 5 the particles reach the trigger's near side, z = 1.5, at 0.3 s and leave at z =
    // 2.5 after 0.5 s. They start at one point and move alike, so all ten enter in a single call.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(entered, 10);
    EXPECT_EQ(ps->particleCount(), kill ? 0 : 10);
    Destroy(ps->gameObject());
    Step();
  }
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
  auto run = [&](uint32_t seed) {
    // Not played on awake, so the seed is in place before Play.
    ParticleSystem* ps = MakeBurst(20, 5.0f, false);
    ps->randomSeed = seed;
    ps->shape = ParticleShape::Sphere;
    ps->startSpeed = ParticleRange(1, 3);
    ps->Play();
    Step();
    std::vector<Vector3> out;
    for (const Particle& p : ps->particles()) out.push_back(p.velocity);
    Destroy(ps->gameObject());
    Step();
    return out;
  };
  const auto a = run(7), b = run(7), c = run(8);
  ASSERT_EQ(a.size(), 20u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticleTest, HandlerMayDestroyAnotherSystemMidRaise) {
  ParticleSystem* first = MakeBurst(1, 0.1f);
  ParticleSystem* second = MakeBurst(1, 0.1f);
  int secondStopped = 0;
  // Both bursts have the same timing, so the systems finish together and this handler frees the
  // second before its own report. `second` must not be used after that.
  first->onStopped.Add(this, [&](ParticleSystem*) { DestroyImmediate(second->gameObject()); });
  second->onStopped.Add(this, [&](ParticleSystem*) { ++secondStopped; });
  StepSeconds(0.5f);
  EXPECT_EQ(secondStopped, 0) << "a system freed before its turn is skipped";
}

}  // namespace
}  // namespace fl::test

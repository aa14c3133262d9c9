// The small scene decorations: dots, celebration and war effects, rotators, self
// removal, the older set-up components and the building container's glide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/Tags.h"
#include "game/presentation/CelebrationParticlesEffect.h"
#include "game/presentation/DestroyAfterTime.h"
#include "game/presentation/DisablerScript.h"
#include "game/presentation/GlowRotate.h"
#include "game/presentation/ParticleTest.h"
#include "game/presentation/WarParticleScript.h"
#include "game/presentation/destroymyobj.h"
#include "game/presentation/dotmanager.h"
#include "game/presentation/firsttags.h"
#include "game/presentation/grdcolor.h"
#include "game/presentation/materailctr.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

class EffectsTest : public GameFixture {
 protected:
  GameObject* WithChildren(const char* name, int n, bool active) {
    GameObject* go = GameObject::Create(name);
    for (int i = 0; i < n; ++i) GameObject::Create("Child", go->transform())->SetActive(active);
    return go;
  }
  static int ShownChildren(const GameObject* go) {
    int n = 0;
    for (Transform* c : go->transform()->children()) n += c->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  static bool FirstShown(const GameObject* go, int n) {
    for (int i = 0; i < n; ++i)
      if (!go->transform()->GetChild(i)->gameObject()->activeSelf()) return false;
    return true;
  }
};

// Dots follow the soldier level, 2 a level from 8, never more than 40 nor more than there are.
TEST_F(EffectsTest, DotsFollowTheSoldierLevel) {
  struct Case {
    int level, children, shown;
  };
  for (const Case& c : {Case{0, 45, 8}, Case{1, 45, 10}, Case{16, 45, 40}, Case{30, 45, 40}, Case{1, 5, 5}}) {
    save::Set(save::kSolidLevel, c.level);
    GameObject* dots = WithChildren("Dots", c.children, false);
    auto* dm = dots->AddComponent<dotmanager>();
    Step(1);
    EXPECT_EQ(dm->dotlvl, std::min(2 * c.level + 8, 40)) << c.level;
    EXPECT_EQ(ShownChildren(dots), c.shown) << c.level;
    EXPECT_TRUE(FirstShown(dots, c.shown)) << "the first dots in child order";
    DestroyImmediate(dots);
  }
}

// The celebration shows on the change to GameSuccess only; one enabled after that change waits for the next.
TEST_F(EffectsTest, CelebrationShowsOnTheChangeToGameSuccess) {
  auto* game = GameObject::Create("GameManager")->AddComponent<GameManager>();
  Step(1);
  GameObject* early = WithChildren("Early", 3, true);
  early->AddComponent<CelebrationParticlesEffect>();
  Step(1);
  EXPECT_EQ(ShownChildren(early), 0) << "hidden when it first becomes active";
  game->onGameStateChanged.Invoke(GameStates::GameOver);
  EXPECT_EQ(ShownChildren(early), 0);
  game->onGameStateChanged.Invoke(GameStates::GameSuccess);
  EXPECT_EQ(ShownChildren(early), 3);
  game->onGameStateChanged.Invoke(GameStates::Gameplay);
  EXPECT_EQ(ShownChildren(early), 3) << "stays shown";

  GameObject* late = WithChildren("Late", 2, true);
  late->AddComponent<CelebrationParticlesEffect>();
  Step(2);
  EXPECT_EQ(ShownChildren(late), 0) << "the level was won before it was enabled";
  game->onGameStateChanged.Invoke(GameStates::GameSuccess);
  EXPECT_EQ(ShownChildren(late), 2);

  GameObject* off = WithChildren("Off", 2, true);
  off->AddComponent<CelebrationParticlesEffect>();
  Step(2);
  off->SetActive(false);
  game->onGameStateChanged.Invoke(GameStates::GameSuccess);
  EXPECT_EQ(ShownChildren(off), 0) << "a disabled celebration no longer listens";
}

// War effects are hidden while a fight runs and shown between fights.
TEST_F(EffectsTest, WarEffectsShowBetweenFights) {
  auto* level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  GameObject* smoke = GameObject::Create("Smoke");
  GameObject* fire = GameObject::Create("Fire");
  auto* war = GameObject::Create("War")->AddComponent<WarParticleScript>();
  war->effects = {smoke->transform(), fire->transform()};
  Step(2);
  level->onFightStart.Invoke();
  EXPECT_FALSE(smoke->activeSelf());
  EXPECT_FALSE(fire->activeSelf());
  level->onFightOver.Invoke();
  EXPECT_TRUE(smoke->activeSelf());
  EXPECT_TRUE(fire->activeSelf());
  war->gameObject()->SetActive(false);
  level->onFightStart.Invoke();
  EXPECT_TRUE(smoke->activeSelf()) << "unsubscribed when disabled";
}

// Rotators turn by speed x game time: the same at 30 and 60 frames a second, not at all while paused.
TEST_F(EffectsTest, RotatorsTurnByGameTime) {
  struct Case {
    float step;
    float timeScale;
    float degrees;  // after one second
  };
  for (const Case& c : {Case{1.0f / 30, 1, 30}, Case{1.0f / 60, 1, 30}, Case{1.0f / 60, 0, 0}}) {
    TearDown();
    frameStep = c.step;
    SetUp();
    auto* glow = GameObject::Create("Glow")->AddComponent<GlowRotate>();
    auto* spin = GameObject::Create("Spin")->AddComponent<ParticleTest>();
    glow->rotationSpeed = spin->rotationSpeed = 30;
    Time::timeScale = c.timeScale;
    Step(static_cast<int>(std::lround(1.0f / c.step)));
    Time::timeScale = 1;
    const Vector3 r = glow->transform()->localRotation() * Vector3::right();
    const Vector3 f = spin->transform()->localRotation() * Vector3::forward();
    EXPECT_NEAR(std::atan2(r.y, r.x) * Mathf::Rad2Deg, c.degrees, 0.6f) << "about z, step " << c.step;
    EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, c.degrees, 0.6f) << "about y, step " << c.step;
    EXPECT_NEAR(r.z, 0, 1e-4f) << "the glow keeps its plane";
    EXPECT_NEAR(f.y, 0, 1e-4f);
  }
}

// Self removal counts from the first activation: DestroyAfterTime after its time, destroymyobj after 2 s.
TEST_F(EffectsTest, SelfRemovalAfterItsDelay) {
  GameObject* a = GameObject::Create("A");
  a->SetActive(false);
  a->AddComponent<DestroyAfterTime>()->destroyTime = 0.5f;
  GameObject* b = GameObject::Create("B");
  b->AddComponent<destroymyobj>();
  Ref<GameObject> ra = a, rb = b;
  StepSeconds(1.0f);
  EXPECT_TRUE(ra) << "not yet active";
  a->SetActive(true);
  StepSeconds(0.45f);
  EXPECT_TRUE(ra);
  StepSeconds(0.1f);
  EXPECT_FALSE(ra);
  EXPECT_TRUE(rb) << "1.55 s after it woke";
  StepSeconds(0.5f);
  EXPECT_FALSE(rb);
}

// DisableMe hides the object at once: it and its children get no further frames.
TEST_F(EffectsTest, DisablerHidesItsObjectAtOnce) {
  struct Counter : Behaviour {
    int frames = 0;
    void Update() override { ++frames; }
  };
  GameObject* go = GameObject::Create("Flash");
  auto* self = go->AddComponent<Counter>();
  auto* child = GameObject::Create("Spark", go->transform())->AddComponent<Counter>();
  auto* disabler = go->AddComponent<DisablerScript>();
  Step(2);
  const int before = self->frames;
  disabler->DisableMe();
  EXPECT_FALSE(go->activeSelf());
  Step(3);
  EXPECT_EQ(self->frames, before);
  EXPECT_EQ(child->frames, before);
}

// grdcolor takes the third colour; with fewer than three the material keeps its colour.
TEST_F(EffectsTest, GroundColourTakesTheThirdEntry) {
  const Color red = Color::Hex(0xFF0000), green = Color::Hex(0x00FF00), blue = Color::Hex(0x0000FF);
  for (size_t n : {3u, 2u}) {
    auto mat = Material::Make("ground", Color::white());
    auto* g = GameObject::Create("Ground")->AddComponent<grdcolor>();
    g->mat = mat;
    g->c = std::vector<Color>{red, green, blue};
    g->c.resize(n);
    Step(1);
    EXPECT_EQ(mat->color, n == 3 ? blue : Color::white()) << n;
  }
}

// firsttags shows the children of its reference, the player's base when it has none.
TEST_F(EffectsTest, FirstTagsShowsTheBasesChildren) {
  GameObject* base = WithChildren("Base", 3, false);
  base->SetTag(tags::kPlayerBaseHolder);
  GameObject::Create("Intro")->AddComponent<firsttags>();
  Step(1);
  EXPECT_EQ(ShownChildren(base), 3);
}

// The building container glides toward its goal and stops within 0.3 of it.
TEST_F(EffectsTest, BuildingContainerStopsAtItsGoal) {
  GameObject* ref = GameObject::Create("Reference");
  ref->transform()->SetPosition({1, 0, -30});
  GameObject* box = GameObject::Create("Buildings");
  box->SetActive(false);  // its reference is set before it wakes, as a scene would
  box->transform()->SetPosition({3, 0, -30});
  auto* m = box->AddComponent<materailctr>();
  m->tr = ref->transform();
  box->SetActive(true);
  Step(1);
  m->v = Vector3(0, 0, 20);
  m->go = true;
  StepSeconds(2.0f);
  EXPECT_FALSE(m->go);
  const Vector3 p = box->transform()->position();
  EXPECT_GE(p.z, 20 - 0.3f);
  EXPECT_GT(p.x, 2) << "heads for the reference's x plus its offset (2), from 3";
  EXPECT_LT(p.x, 2.2f);
  StepSeconds(1.0f);
  EXPECT_EQ(box->transform()->position().z, p.z) << "no further movement once stopped";
}

}  // namespace
}  // namespace fl::test

// The older enemy placers and zone, and the looping UI slide.
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SaveKeys.h"
#include "game/level/EnemyTerritory.h"
#include "game/level/PatternMove.h"
#include "game/level/enemplacectr.h"
#include "game/level/instantenemplace.h"
#include "tests/game/level/LevelFixture.h"

namespace fl::test {
namespace {

// Four independent components are tested here, each in a scene of its own: a placer that picks a
// prefab by the saved older level, an enemy group that removes itself, a territory that tracks its
// enemies and a target, and a UI image that slides in a loop. Each test fills in the component's
// fields first and then steps, because the components act on them during the frames that follow.
class OlderZoneComponentsTest : public LevelFixture {
 protected:
  // Objects already freed may still be listed and must not be counted.
  static int CountNamed(const std::string& name) {
    int n = 0;
    for (GameObject* g : AllGameObjects())
      if (!g->freed() && g->name() == name) ++n;
    return n;
  }
};

TEST_F(OlderZoneComponentsTest, InstantEnemyPlaceChoosesByOlderLevelCounter) {
  const Prefab* g1 = PrefabRegistry::Register("test_g1", Prefab{"G1", [](GameObject*) {}});
  const Prefab* g2 = PrefabRegistry::Register("test_g2", Prefab{"G2", [](GameObject*) {}});
  const Prefab* e = PrefabRegistry::Register("test_e", Prefab{"E", [](GameObject*) {}});
  struct Case {
    bool lvl;
    int counter;
    const char* expected;  // nullptr: nothing placed
  };
  // With lvl set, counter 0 gives g1, 1 gives g2 and anything higher tested an entry of enems.
  // Without it, 0 places nothing and the other counters go straight to enems, which holds a single
  // prefab so that the pick is certain.
  const Case cases[] = {{true, 0, "G1(Clone)"}, {true, 1, "G2(Clone)"}, {true, 2, "E(Clone)"}, {true, 7, "E(Clone)"},
                        {false, 0, nullptr},    {false, 1, "E(Clone)"},  {false, 4, "E(Clone)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lvl) + " " + std::to_string(c.counter));
    save::Set(save::kOlderLevel, c.counter);
    // Clones from earlier cases stay in the scene, so each case compares the counts before and
    // after its own frame.
    const int before[] = {CountNamed("G1(Clone)"), CountNamed("G2(Clone)"), CountNamed("E(Clone)")};
    GameObject* placer = GameObject::Create("Placer");
    placer->transform()->SetPosition({5, 0, 9});
    auto* p = placer->AddComponent<instantenemplace>();
    p->g1 = g1;
    p->g2 = g2;
    p->enems = {e};
    p->lvl = c.lvl;
    Step();
    const int after[] = {CountNamed("G1(Clone)"), CountNamed("G2(Clone)"), CountNamed("E(Clone)")};
    const char* names[] = {"G1(Clone)", "G2(Clone)", "E(Clone)"};
    for (int i = 0; i < 3; ++i) {
      // The null check comes first because a std::string cannot be built from a null pointer.
      const bool expected = c.expected && std::string(c.expected) == names[i];
      EXPECT_EQ(after[i] - before[i], expected ? 1 : 0) << names[i];
    }
  }
}

TEST_F(OlderZoneComponentsTest, EnemyGroupRemovesItselfBelowTwoChildren) {
  GameObject* group = GameObject::Create("Group");
  group->AddComponent<enemplacectr>();
  GameObject* a = GameObject::Create("A", group->transform());
  GameObject::Create("B", group->transform());
  Ref<GameObject> ref = group;
  // Two children are just enough for the group to stay. Removing A leaves one, and the group goes
  // although B is still alive.
  Step(3);
  EXPECT_TRUE(ref);
  Destroy(a);
  Step(3);
  EXPECT_FALSE(ref);
}

TEST_F(OlderZoneComponentsTest, OlderTerritoryCollectsEnemiesAndGoesAfterTheLast) {
  GameObject* zone = GameObject::Create("Territory");
  auto* sphere = zone->AddComponent<SphereCollider>();
  sphere->SetIsTrigger(true);
  // The indicator is scaled to the diameter: radius 4 gives 8 on each axis.
  sphere->SetRadius(4);
  auto* territory = zone->AddComponent<EnemyTerritory>();
  territory->territoryIndicator = Child(zone, "Indicator", {});
  GameObject* holder = GameObject::Create("Holder", zone->transform());
  territory->enemyHolder = holder->transform();
  Transform* e1 = Child(holder, "E1", {});
  Transform* e2 = Child(holder, "E2", {});
  // An inactive child is not collected, so the list holds two of the three.
  Child(holder, "Off", {})->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(territory->territoryIndicator->localScale(), Vector3(8, 8, 8));
  ASSERT_EQ(territory->childEnemies.size(), 2u);
  EXPECT_FALSE(territory->HasTarget());
  EXPECT_EQ(territory->ShareTarget(), nullptr);
  auto* visitor = GameObject::Create("Visitor")->AddComponent<SphereCollider>();
  // The visitor carries no tag, and its entering alone makes it the target until it leaves.
  territory->OnTriggerEnter(visitor);
  EXPECT_EQ(territory->ShareTarget(), visitor->transform());
  territory->OnTriggerExit(visitor);
  EXPECT_FALSE(territory->HasTarget());

  Ref<GameObject> ref = zone;
  territory->RemoveEnemyFromList(e1);
  // Longer than the removal delay below, which shows that the countdown does not start while an
  // enemy is left.
  StepSeconds(3.5f);
  EXPECT_TRUE(ref);
  territory->RemoveEnemyFromList(e2);
  // The zone is still there 2.8 s after the last enemy and gone by 3.2 s, so the delay is about
  // three seconds.
  StepSeconds(2.8f);
  EXPECT_TRUE(ref);
  StepSeconds(0.4f);
  EXPECT_FALSE(ref);
}

TEST_F(OlderZoneComponentsTest, PatternMoveSlidesAndLoops) {
  RectTransform* image = RectTransform::Create("Pattern");
  auto* move = image->gameObject()->AddComponent<PatternMove>();
  move->startPosition = {0, 0, 0};
  move->finalPostion = {30, 0, 0};
  move->movementSpeed = 60;
  Step();
  EXPECT_EQ(move->destinationPosition, move->finalPostion);
  float last = image->anchoredPosition().x;
  bool wrapped = false;
  for (int i = 0; i < 60; ++i) {
    Step();
    const float x = image->anchoredPosition().x;
    // Reaching the end must not overshoot it. The small margin only covers float rounding.
    EXPECT_LE(x, 30.0f + 1e-4f);
    // The slide runs towards larger x, so a drop between two frames can only be the jump back to
    // the start.
    if (x < last) wrapped = true;
    last = x;
  }
  EXPECT_TRUE(wrapped) << "the slide starts over once it reaches the end";
}

}  // namespace
}  // namespace fl::test

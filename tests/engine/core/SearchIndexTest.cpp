/*
 * Compares the indexed searches by name, tag and type with plain scans over every object, which
 * serve as the reference answer. The random test edits a scene and runs both after each edit; the
 * tests after it pin down single rules, such as creation order, destroys in the middle of a frame,
 * renames and the size of the lists after reloads. Results are compared as pointers in order, so a
 * right set in the wrong order fails too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

// Not a Behaviour itself, so a search for it has to look across unrelated component classes.
struct IPayable {
  virtual ~IPayable() = default;
  virtual int Price() const = 0;
};

class Coin : public Behaviour {};
// With two bases, the IPayable part lies at a different address from the Behaviour part, so
// pointers have to be converted by a cast before they are compared.
class Gate : public Behaviour, public IPayable {
 public:
  int Price() const override { return 3; }
};
// A second class behind the same interface, so interface searches merge lists.
class Shop : public Behaviour, public IPayable {
 public:
  int Price() const override { return 5; }
};
class DestroysOther : public Behaviour {
 public:
  // A Ref rather than a raw pointer, so a target that is already gone reads as null in OnDisable.
  Ref<GameObject> other;
  void OnDisable() override {
    if (GameObject* g = other.get()) DestroyImmediate(g);
  }
};

// The searches as a plain walk over every object would answer them.
GameObject* ScanFind(std::string_view name) {
  // The first hit in list order is the answer Find must give. Freed objects can still be in the
  // list and are passed over.
  for (GameObject* g : AllGameObjects())
    if (!g->freed() && g->activeInHierarchy() && g->name() == name) return g;
  return nullptr;
}
std::vector<GameObject*> ScanTagged(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* g : AllGameObjects())
    if (!g->freed() && g->activeInHierarchy() && g->tag() == tag) out.push_back(g);
  return out;
}
template <class T> std::vector<T*> ScanOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* g : AllGameObjects()) {
    // Activity is judged on the object and its parents; freed objects are left out even when
    // inactive ones are wanted.
    if (g->freed() || (!includeInactive && !g->activeInHierarchy())) continue;
    for (auto& c : g->components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

class SearchIndexTest : public EngineFixture {
 protected:
  template <class T> void ExpectTypeSearchesMatchScan(const char* what) {
    for (bool inactive : {false, true}) {
      const std::vector<T*> scan = ScanOfType<T>(inactive);
      EXPECT_EQ(FindObjectsOfType<T>(inactive), scan) << what << " inactive=" << inactive;
      // The single search must agree with the front of the full list, or give null when the list
      // is empty.
      EXPECT_EQ(FindObjectOfType<T>(inactive), scan.empty() ? nullptr : scan.front())
          << what << " inactive=" << inactive;
    }
  }
  void ExpectSearchesMatchScan() {
    // These are the names and tags the random edits hand out, so an entry left behind under an old
    // name is looked up as well.
    for (const char* name : {"a", "b", "c", "d"}) EXPECT_EQ(GameObject::Find(name), ScanFind(name)) << name;
    for (const char* tag : {"Untagged", "coin", "gate"}) {
      const std::vector<GameObject*> scan = ScanTagged(tag);
      EXPECT_EQ(GameObject::FindGameObjectsWithTag(tag), scan) << tag;
      EXPECT_EQ(GameObject::FindWithTag(tag), scan.empty() ? nullptr : scan.front()) << tag;
    }
    // Four kinds of search: a concrete class, an interface shared by two classes, the common base,
    // and the Transform of each object.
    ExpectTypeSearchesMatchScan<Coin>("Coin");
    ExpectTypeSearchesMatchScan<IPayable>("IPayable");
    ExpectTypeSearchesMatchScan<Behaviour>("Behaviour");
    ExpectTypeSearchesMatchScan<Transform>("Transform");
  }
};

// Random edits of a scene, checked after each one against a walk over every
// object: the indexes must follow creation, renames, retags, activation,
// components added late to old objects, and every kind of destroy.
TEST_F(SearchIndexTest, SearchesAnswerAsAFullScanThroughRandomEdits) {
  // A fixed seed makes a failing step come back at the same number on the next run.
  Random::InitState(11);
  // Entries are not removed when their object dies; the Ref turns null instead, which is why each
  // edit below checks g.
  std::vector<Ref<GameObject>> made;
  const char* names[] = {"a", "b", "c", "d"};
  const char* tags[] = {"Untagged", "coin", "gate"};
  auto pick = [&]() -> GameObject* {
    if (made.empty()) return nullptr;
    // The upper bound of the integer Range is exclusive: with 4 entries it draws 0 to 3, all valid
    // positions.
    return made[static_cast<size_t>(Random::Range(0, static_cast<int>(made.size())))].get();
  };
  for (int step = 0; step < 600; ++step) {
    const int op = Random::Range(0, 10);
    GameObject* g = pick();
    switch (op) {
      case 0:
      case 1: {
        // About one new object in three goes under the picked one, so later edits of a parent also
        // reach children.
        GameObject* parent = Random::Range(0, 3) == 0 ? g : nullptr;
        GameObject* n = GameObject::Create(names[Random::Range(0, 4)], parent ? parent->transform() : nullptr);
        if (Random::Range(0, 2) == 0) n->AddComponent<Coin>();
        made.emplace_back(n);
        break;
      }
      case 2:
        if (g) {
          if (Random::Range(0, 2) == 0)
            g->AddComponent<Gate>();
          else
            g->AddComponent<Shop>();
        }
        break;
      case 3:
        if (g) g->SetName(names[Random::Range(0, 4)]);
        break;
      case 4:
        if (g) g->SetTag(tags[Random::Range(0, 3)]);
        break;
      case 5:
        // Switching a parent changes whether its children count as active without touching the
        // children themselves.
        if (g) g->SetActive(!g->activeSelf());
        break;
      case 6:
        // Takes effect only at a later Step, so the following edits may still pick this object and
        // change it.
        if (g) Destroy(g);
        break;
      case 7:
        if (g) DestroyImmediate(g);
        break;
      case 8:
        // Removes a component while its object lives on, half the time deferred and half the time
        // at once.
        if (g)
          if (Coin* c = g->GetComponent<Coin>()) Random::Range(0, 2) == 0 ? Destroy(c) : DestroyImmediate(c);
        break;
      case 9:
        Step();
        break;
    }
    ExpectSearchesMatchScan();
    // Stops at the first bad step, since later ones would mostly repeat the same mismatch.
    if (HasFailure()) FAIL() << "after step " << step << " (op " << op << ")";
  }
}

TEST_F(SearchIndexTest, ComponentAddedToAnOlderObjectIsFoundInCreationOrder) {
  GameObject* older = GameObject::Create("older");
  GameObject* newer = GameObject::Create("newer");
  // The newer object gets its component first, so the order of adding disagrees with the order of
  // creation that the search must follow.
  Gate* second = newer->AddComponent<Gate>();
  Shop* first = older->AddComponent<Shop>();
  Gate* alsoFirst = older->AddComponent<Gate>();
  EXPECT_EQ(FindObjectsOfType<Gate>(), (std::vector<Gate*>{alsoFirst, second}));
  EXPECT_EQ(FindObjectOfType<Gate>(), alsoFirst);
  // Across classes: the older object's components first, in the order they were added.
  EXPECT_EQ(FindObjectsOfType<IPayable>(),
            (std::vector<IPayable*>{static_cast<IPayable*>(first), static_cast<IPayable*>(alsoFirst),
                                    static_cast<IPayable*>(second)}));
  EXPECT_EQ(FindObjectOfType<IPayable>(), static_cast<IPayable*>(first));
}

TEST_F(SearchIndexTest, ObjectsMadeOrDestroyedMidFrameAreSeenThenForgotten) {
  GameObject* coin = GameObject::Create("coin");
  coin->SetTag("coin");
  Coin* part = coin->AddComponent<Coin>();
  EXPECT_EQ(GameObject::Find("coin"), coin);
  EXPECT_EQ(GameObject::TaggedObjects("coin"), (std::vector<GameObject*>{coin}));
  EXPECT_EQ(FindObjectsOfType<Coin>(), (std::vector<Coin*>{part}));

  // A deferred destroy leaves it findable until the end of the frame.
  Destroy(coin);
  EXPECT_EQ(GameObject::Find("coin"), coin);
  EXPECT_EQ(FindObjectOfType<Coin>(), part);
  Step();
  EXPECT_EQ(GameObject::Find("coin"), nullptr);
  EXPECT_TRUE(GameObject::TaggedObjects("coin").empty()) << "a freed object leaves the index with its memory";
  // Inactive objects are included, so an empty result cannot be the work of the activity filter.
  EXPECT_TRUE(FindObjectsOfType<Coin>(true).empty());

  // One that goes at once from another's handler is skipped at once.
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  b->AddComponent<Coin>();
  a->AddComponent<DestroysOther>()->other = b;
  // Destroying a runs its OnDisable, which destroys b inside the first destroy; the searches below
  // run without a Step in between.
  DestroyImmediate(a);
  EXPECT_EQ(GameObject::Find("b"), nullptr);
  EXPECT_EQ(FindObjectOfType<Coin>(true), nullptr);
  EXPECT_TRUE(FindObjectsOfType<Coin>(true).empty());
}

TEST_F(SearchIndexTest, RenamedAndRetaggedObjectsMoveBetweenLists) {
  GameObject* first = GameObject::Create("pad");
  GameObject* second = GameObject::Create("other");
  // The younger object takes the name later, and the older one must still be found first.
  second->SetName("pad");
  EXPECT_EQ(GameObject::Find("pad"), first);
  first->SetName("spent");
  EXPECT_EQ(GameObject::Find("pad"), second);
  EXPECT_EQ(GameObject::Find("spent"), first);
  EXPECT_EQ(GameObject::Find("other"), nullptr);
  // Renamed back, the older object is first again.
  first->SetName("pad");
  EXPECT_EQ(GameObject::Find("pad"), first);

  // Tagged in reverse order of creation, to show that the result does not follow the order of
  // tagging.
  second->SetTag("gate");
  first->SetTag("gate");
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("gate"), (std::vector<GameObject*>{first, second}));
  first->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("gate"), second);
  EXPECT_EQ(GameObject::TaggedObjects("gate").size(), 2u) << "the raw list keeps inactive objects";
}

// Scene after scene, the indexes hold only what is alive.
TEST_F(SearchIndexTest, IndexesDoNotGrowAcrossSceneReloads) {
  size_t listed = 0;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 50; ++i) {
      // Names never repeat across rounds: round 2 with i = 3 gives "spawn 103". A leftover from an
      // earlier round therefore cannot be mistaken for a new object.
      GameObject* g = GameObject::Create("spawn " + std::to_string(round * 50 + i));
      g->SetTag("coin");
      g->AddComponent<Coin>();
    }
    Step();
    engine->world().DestroySceneObjects();
    Step();
    listed = 0;
    for (const auto& list : detail::ComponentsByClass()) listed += list.size();
    // Compared with a scan rather than with zero, since objects outside the scene may live on.
    // Dead entries would push the sum above the scan.
    EXPECT_EQ(listed, ScanOfType<Component>(true).size()) << "round " << round;
    EXPECT_TRUE(GameObject::TaggedObjects("coin").empty());
    EXPECT_EQ(GameObject::Find("spawn " + std::to_string(round * 50)), nullptr);
  }
}

}  // namespace
}  // namespace fl::test

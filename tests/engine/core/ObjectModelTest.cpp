/*
 * Exercises the object model through a live engine: component lookup by class or interface, stage
 * lists, tags, layers, transform parenting, activation callbacks, frame order, clock scaling and
 * seeded draws. Tests build small object trees by hand and compare results with literal values or,
 * for casts, with dynamic_cast. The order tests share the journal from Recorder.h, to which
 * behaviours, a module and coroutines append. That journal is one static list, so those tests
 * clear it before the stretch they compare.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

// Unrelated to Behaviour, so finding it on a component takes a cross-cast, not a plain downcast.
// The number from Take tells the test which component answered.
struct ICoinTaker {
  virtual ~ICoinTaker() = default;
  virtual int Take() = 0;
};

// Two polymorphic bases put the ICoinTaker part at a different address from the Behaviour part, so
// a lookup must adjust the pointer it returns.
class Box : public Behaviour, public ICoinTaker {
 public:
  int id = 0;
  int Take() override { return id; }
};

// Overrides no hook and adds no interface: the negative case for interface lookups and for the
// stage masks.
class Plain : public Behaviour {};

class ObjectModelTest : public EngineFixture {};

TEST_F(ObjectModelTest, ComponentsInChildrenIncludeSelfAndWalkDepthFirstInChildOrder) {
  // root(1) -> a(2) -> a1(3) ; root -> b(4, inactive) -> b1(5)
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root->transform());
  GameObject* a1 = GameObject::Create("a1", a->transform());
  GameObject* b = GameObject::Create("b", root->transform());
  GameObject* b1 = GameObject::Create("b1", b->transform());
  int n = 1;
  // Ids follow creation order, which here is also depth-first order: root 1, a 2, a1 3, b 4, b1 5.
  for (GameObject* g : {root, a, a1, b, b1}) g->AddComponent<Box>()->id = n++;
  b->SetActive(false);

  // Turns pointers into ids, so a failed comparison prints which objects came back and in what
  // order.
  auto ids = [](const std::vector<ICoinTaker*>& v) {
    std::vector<int> out;
    for (auto* t : v) out.push_back(t->Take());
    return out;
  };
  // b is switched off itself and b1 through its parent, so 4 and 5 both drop out.
  EXPECT_EQ(ids(root->GetComponentsInChildren<ICoinTaker>(false)), (std::vector<int>{1, 2, 3}));
  // The order matters as much as the contents: a breadth-first walk would give 1, 2, 4, 3, 5.
  EXPECT_EQ(ids(root->GetComponentsInChildren<ICoinTaker>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
  // Inactive objects are passed over on the way up; the active root still answers.
  EXPECT_EQ(b1->GetComponentInParent<ICoinTaker>(false)->Take(), 1);
  // With inactive objects admitted, the search begins at b1 itself, so its own 5 wins over b's 4
  // and root's 1.
  EXPECT_EQ(b1->GetComponentInParent<ICoinTaker>(true)->Take(), 5);
  EXPECT_EQ(a1->GetComponentInParent<Box>()->id, 3);
  // No object in the tree carries a Plain, so the result is null even with inactive objects
  // included.
  EXPECT_EQ(root->GetComponentInChildren<Plain>(true), nullptr);
  EXPECT_EQ(root->GetComponent<ICoinTaker>()->Take(), 1);

  Ref<ICoinTaker> iref = root->GetComponent<ICoinTaker>();
  EXPECT_TRUE(iref);
  EXPECT_EQ(iref->Take(), 1);
  // Takes effect within the call, without a Tick. The Ref is not reset by hand, so it has to
  // notice by itself that its target is gone.
  DestroyImmediate(root);
  EXPECT_FALSE(iref);
}

// Lookups are answered from a per-class table after the first one; the answers
// must stay those of dynamic_cast for every class, whichever class asked first.
struct IPadding {
  virtual ~IPadding() = default;
  // Bulk that pushes the bases listed after this one in FarBox away from the start of the object.
  double pad[3] = {1, 2, 3};
};
// Reaches ICoinTaker only through Box, and must also be found when a Box is asked for.
class Derived : public Box {};
// Has Take but is not a Box, so Box lookups must give null for it, while Plain lookups must match
// it through its base.
class FarBox : public IPadding, public Plain, public ICoinTaker {
 public:
  int Take() override { return 9; }
};

TEST_F(ObjectModelTest, CachedLookupsMatchDynamicCastForEveryClass) {
  GameObject* go = GameObject::Create("mixed");
  go->AddComponent<Plain>();
  go->AddComponent<FarBox>();
  go->AddComponent<Derived>()->id = 7;
  go->AddComponent<Box>()->id = 8;
  // Later rounds repeat the same questions, so an answer that was stored wrongly, a stored null
  // included, shows up there even if the first search was right.
  for (int round = 0; round < 3; ++round) {
    for (auto& c : go->components()) {
      // Names the component's runtime class in a failure, since the five checks below are the same
      // for each component.
      SCOPED_TRACE(typeid(*c).name());
      EXPECT_EQ(ComponentCast<ICoinTaker>(c.get()), dynamic_cast<ICoinTaker*>(c.get()));
      EXPECT_EQ(ComponentCast<Box>(c.get()), dynamic_cast<Box*>(c.get()));
      EXPECT_EQ(ComponentCast<Plain>(c.get()), dynamic_cast<Plain*>(c.get()));
      EXPECT_EQ(ComponentCast<Behaviour>(c.get()), dynamic_cast<Behaviour*>(c.get()));
      EXPECT_EQ(ComponentCast<IPadding>(c.get()), dynamic_cast<IPadding*>(c.get()));
    }
  }
  // The interface sits at an offset inside FarBox: the cached offset must land on it.
  EXPECT_EQ(go->GetComponent<ICoinTaker>()->Take(), 9);
  // Components are searched in the order they were added: Plain and FarBox are not Boxes, so
  // Derived with 7 is met before the Box with 8.
  EXPECT_EQ(go->GetComponent<Box>()->id, 7);
  std::vector<int> takes;
  for (ICoinTaker* t : go->GetComponents<ICoinTaker>()) takes.push_back(t->Take());
  // Plain has no ICoinTaker and leaves no gap; the other three come in the order they were added.
  EXPECT_EQ(takes, (std::vector<int>{9, 7, 8}));
  // Derived counts as a Box and FarBox does not, hence two.
  EXPECT_EQ(FindObjectsOfType<Box>().size(), 2u);
}

// Behaviours are listed only in the stages their class fills in; an override
// anywhere between the class and Behaviour counts, whatever its access.
class FixedOnly : public Behaviour {
  // Private here, protected in LateFromBase and public in UpdateBehindInterface, so the three
  // access levels are covered between them.
  void FixedUpdate() override {}
};
class LateFromBase : public FixedOnly {
 protected:
  void LateUpdate() override {}
};
// Declares no hook of its own: its mask has to come from LateUpdate one level up and FixedUpdate
// two levels up.
class EmptyLeaf : public LateFromBase {};
// Behaviour is the second base, so the pointer given to StageOverrides is not the address of the
// whole object.
class UpdateBehindInterface : public ICoinTaker, public Behaviour {
 public:
  int Take() override { return 0; }
  void Update() override {}
};

TEST_F(ObjectModelTest, StageListsFollowWhichHooksAClassOverrides) {
  // Stage constants are bit positions. A class that overrides two hooks is expected to have both
  // bits set, as in F | L.
  constexpr uint8_t F = 1u << World::kStageFixedUpdate, U = 1u << World::kStageUpdate,
                    L = 1u << World::kStageLateUpdate;
  GameObject* go = GameObject::Create("hooks");
  // The braced rows are evaluated top to bottom, and each adds its component to the same object
  // while the table is built.
  const struct {
    const char* name;
    Behaviour* b;
    uint8_t mask;
  } rows[] = {
      {"no hooks", go->AddComponent<Plain>(), 0},
      {"fixed only", go->AddComponent<FixedOnly>(), F},
      {"late added below", go->AddComponent<LateFromBase>(), F | L},
      {"inherits both", go->AddComponent<EmptyLeaf>(), F | L},
      {"behind an interface", go->AddComponent<UpdateBehindInterface>(), U},
      {"all three", go->AddComponent<Recorder>(), F | U | L},
  };
  // Recorder logs no updates here because logUpdates is false, yet three bits are expected: the
  // mask tells which hooks are overridden, not what their bodies do.
  for (const auto& row : rows) EXPECT_EQ(World::StageOverrides(row.b), row.mask) << row.name;
}

TEST_F(ObjectModelTest, FindByTagAndTypeSkipInactiveUnlessAsked) {
  GameObject* p = GameObject::Create("player");
  p->SetTag("Player");
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetTag("Player");
  // The only Plain in the test sits on the object about to be switched off, so the type lookups
  // below differ by their flag alone.
  hidden->AddComponent<Plain>();
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Player"), p);
  // Two objects carry the tag, but the inactive one is left out of the count.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(FindObjectOfType<Plain>(), nullptr);
  EXPECT_NE(FindObjectOfType<Plain>(true), nullptr);
  EXPECT_EQ(FindObjectsOfType<Plain>(true).size(), 1u);
}

TEST_F(ObjectModelTest, LayersByName) {
  LayerMask::SetLayerName(8, "army");
  LayerMask::SetLayerName(9, "enem");
  EXPECT_EQ(LayerMask::NameToLayer("army"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
  // An unknown name adds no bit. Its index is -1, which must not be used as a shift count. The
  // result is 256 | 512 = 768.
  EXPECT_EQ(LayerMask::GetMask({"army", "enem", "nope"}), (1u << 8) | (1u << 9));
  GameObject* g = GameObject::Create("u");
  // The name is resolved to its number when set, so layer() gives 9.
  g->SetLayer("enem");
  EXPECT_EQ(g->layer(), 9);
  EXPECT_EQ(LayerMask::LayerToName(8), "army");
}

TEST_F(ObjectModelTest, TransformHierarchyAndPlacement) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->SetPosition({10, 0, 0});
  // A quarter turn about y takes +z to +x and +x to -z, as the forward and right checks below
  // confirm.
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("c");
  child->transform()->SetPosition({10, 0, 5});

  // Passing true keeps the world pose, so the local values are recomputed against the parent's
  // position, rotation and scale.
  child->transform()->SetParent(parent->transform(), true);
  EXPECT_EQ(child->transform()->position(), (Vector3{10, 0, 5}));
  // Staying at world size 1 under a parent scaled by 2 means the local scale becomes 0.5.
  EXPECT_EQ(child->transform()->lossyScale(), (Vector3{1, 1, 1}));
  // 5 units ahead in world (+z) is 2.5 parent units to the parent's left (its -x).
  EXPECT_EQ(child->transform()->localPosition(), (Vector3{-2.5f, 0, 0}));

  GameObject* other = GameObject::Create("o");
  other->transform()->SetLocalPosition({1, 0, 0});
  // Passing false keeps the local values instead, so the object moves in the world.
  other->transform()->SetParent(parent->transform(), false);
  EXPECT_EQ(other->transform()->localPosition(), (Vector3{1, 0, 0}));
  // Local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2), then shifted by the parent's
  // (10, 0, 0).
  EXPECT_EQ(other->transform()->position(), (Vector3{10, 0, -2}));
  EXPECT_EQ(parent->transform()->forward(), (Vector3{1, 0, 0}));
  EXPECT_EQ(parent->transform()->right(), (Vector3{0, 0, -1}));

  EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
  other->transform()->SetAsFirstSibling();
  EXPECT_EQ(parent->transform()->GetChild(0), other->transform());
  EXPECT_EQ(parent->transform()->Find("c"), child->transform());
  GameObject::Create("deep", child->transform());
  // A slash steps down one level per name; a missing last part gives null rather than the part
  // that did match.
  EXPECT_NE(parent->transform()->Find("c/deep"), nullptr);
  EXPECT_EQ(parent->transform()->Find("c/none"), nullptr);

  // Without the second argument the world position is kept: the child stays at (10, 0, 5) and does
  // not jump to its local (-2.5, 0, 0).
  child->transform()->SetParent(nullptr);
  EXPECT_EQ(child->transform()->position(), (Vector3{10, 0, 5}));
  EXPECT_EQ(parent->transform()->childCount(), 1);

  // A parent under its own child is refused.
  Log::BeginCapture();
  // other is still a child of parent, so accepting this would close a loop in the hierarchy. The
  // call reports one log line and leaves parent at the top level.
  parent->transform()->SetParent(other->transform());
  EXPECT_EQ(Log::EndCapture().size(), 1u);
  EXPECT_EQ(parent->transform()->parent(), nullptr);
}

TEST_F(ObjectModelTest, LookAtAndForwardSetter) {
  GameObject* g = GameObject::Create("g");
  // The argument is a point, not a direction. From the origin, a point 5 units behind gives the
  // unit vector (0, 0, -1).
  g->transform()->LookAt(Vector3{0, 0, -5});
  EXPECT_EQ(g->transform()->forward(), (Vector3{0, 0, -1}));
  g->transform()->SetForward({1, 0, 0});
  EXPECT_EQ(g->transform()->forward(), (Vector3{1, 0, 0}));
  // The same turn that takes +z to +x takes +x on to -z.
  g->transform()->Rotate(Vector3::up(), 90, Space::World);
  EXPECT_EQ(g->transform()->forward(), (Vector3{0, 0, -1}));
}

TEST_F(ObjectModelTest, ParentingUnderAnInactiveObjectDisablesAndBack) {
  Journal().clear();
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* unit = GameObject::Create("unit");
  // Switched off before the Recorder is added, so Awake waits until the label is set and is not
  // logged under the default "r".
  unit->SetActive(false);
  unit->AddComponent<Recorder>()->label = "u";
  unit->SetActive(true);
  unit->transform()->SetParent(off->transform());
  EXPECT_FALSE(unit->activeInHierarchy());
  unit->transform()->SetParent(nullptr);
  EXPECT_TRUE(unit->activeInHierarchy());
  // Moving under the inactive object and back repeats OnEnable but not Awake. There is no Start
  // entry because the test runs no Tick.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"u.Awake", "u.OnEnable", "u.OnDisable", "u.OnEnable"}));
}

// Records the stage order of one frame through a module and a behaviour.
class OrderModule : public EngineModule {
 public:
  void OnFrameStart() override { Journal().push_back("module.FrameStart"); }
  void OnFixedStep(float dt) override {
    Journal().push_back("module.Fixed");
    // Kept so the test can check the step length the engine passes, apart from the frame's own
    // delta.
    fixedDt = dt;
  }
  void OnUpdate(float) override { Journal().push_back("module.Update"); }
  void OnLateUpdate(float) override { Journal().push_back("module.LateUpdate"); }
  void OnRender() override { Journal().push_back("module.Render"); }
  void OnFrameEnd() override { Journal().push_back("module.FrameEnd"); }
  float fixedDt = 0;
};

class OrderProbe : public Behaviour {
 public:
  Routine Frame() {
    // The wait comes before the entry, so starting the routine logs nothing and each resume logs
    // one line.
    for (;;) {
      co_await NextFrame{};
      Journal().push_back("routine.NextFrame");
    }
  }
  Routine End() {
    for (;;) {
      co_await WaitForEndOfFrame{};
      Journal().push_back("routine.EndOfFrame");
    }
  }

 protected:
  void Start() override {
    Journal().push_back("probe.Start");
    StartCoroutine(Frame());
    StartCoroutine(End());
  }
  void FixedUpdate() override { Journal().push_back("probe.FixedUpdate"); }
  void Update() override { Journal().push_back("probe.Update"); }
  void LateUpdate() override { Journal().push_back("probe.LateUpdate"); }
  void OnDestroy() override { Journal().push_back("probe.OnDestroy"); }
};

TEST_F(ObjectModelTest, FrameOrder) {
  // This lookup also installs the module: no other line registers it, yet its entries are expected
  // in the journal.
  auto& mod = engine->GetModule<OrderModule>();
  GameObject* h = GameObject::Create("probe");
  h->AddComponent<OrderProbe>();
  engine->Tick(0.001f);  // Start runs and starts the routines; no fixed step yet
  Journal().clear();
  // With the 0.001 s before it, at most 0.021 s has built up: enough for one 0.02 s step but not
  // for two.
  engine->Tick(0.02f);  // exactly one fixed step
  std::vector<std::string> expected = {
      "module.FrameStart", "probe.FixedUpdate", "module.Fixed",     "probe.Update",
      "module.Update",     "routine.NextFrame", "probe.LateUpdate", "module.LateUpdate",
      "module.Render",     "routine.EndOfFrame", "module.FrameEnd"};
  EXPECT_EQ(Journal(), expected);
  EXPECT_FLOAT_EQ(mod.fixedDt, 0.02f);

  Journal().clear();
  // Only marks the object; OnDestroy is logged during the Tick that follows.
  Destroy(h);
  engine->Tick(0.001f);
  // Stops the test here if entries are lacking, because size() - 2 is unsigned and would wrap to a
  // huge index.
  ASSERT_GE(Journal().size(), 2u);
  EXPECT_EQ(Journal()[Journal().size() - 2], "probe.OnDestroy") << "deferred destroys come after end-of-frame";
  EXPECT_EQ(Journal().back(), "module.FrameEnd");
}

TEST_F(ObjectModelTest, DeltaTimeIsCappedAndScaled) {
  // A one-second frame is cut to a third of a second of game time, while the unscaled delta keeps
  // the full second.
  engine->Tick(1.0f);
  EXPECT_NEAR(Time::deltaTime, 1.0f / 3.0f, 1e-6);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.0f);
  Time::timeScale = 0.5f;
  engine->Tick(0.1f);
  EXPECT_NEAR(Time::deltaTime, 0.05f, 1e-6);
  double before = Time::time;
  Time::timeScale = 0;
  engine->Tick(0.1f);
  // Exact equality is intended: at scale zero nothing is added to game time.
  EXPECT_EQ(Time::time, before);
  // Real time ignores both cap and scale: 1.0 + 0.1 + 0.1 = 1.2, with a little room for rounding.
  EXPECT_GT(Time::realtimeSinceStartup, 1.19);
}

TEST_F(ObjectModelTest, RandomIsReproducibleForASeed) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
  // Seeding again restarts the shared stream, so the next 20 draws must repeat the first 20 in
  // order.
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), a[static_cast<size_t>(i)]);
}

}  // namespace
}  // namespace fl::test

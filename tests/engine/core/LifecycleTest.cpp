/*
 * Checks when the engine calls a behaviour's lifecycle methods as objects are created, switched on
 * and off, instantiated from prefabs and destroyed. The Recorder components write each call into
 * one shared journal, and a test compares that journal with the exact sequence it expects. Awake
 * and OnEnable run inside the call that makes an object active, while Start and ordinary
 * destruction wait for a frame, so tests call Step between an action and its delayed effect. The
 * journal must be empty before the part under test, which is why many tests clear it after their
 * setup.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

using Strings = std::vector<std::string>;

// Gives each test an engine from the base fixture and an empty journal, plus a helper that adds
// labelled recorders.
class LifecycleTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first; clearing afterwards also drops anything recorded during
    // that setup.
    EngineFixture::SetUp();
    // The journal outlives a single test, so entries of an earlier one would otherwise break the
    // exact comparisons.
    Journal().clear();
  }
  // Adds a recorder and makes its entries carry the given label. With label "a", "r.Awake" becomes
  // "a" plus ".Awake". Every entry that starts with "r." is renamed, so don't mix this with
  // recorders that still log under the default label.
  Recorder* Add(GameObject* go, const std::string& label) {
    auto* r = go->AddComponent<Recorder>();
    // AddComponent on an active object already ran Awake/OnEnable under the
    // default label; rename the entries so the journal reads well.
    for (auto& e : Journal())
      if (e.rfind("r.", 0) == 0) e = label + e.substr(1);
    // From here on the recorder logs under its own label, so only the entries made during
    // AddComponent need the renaming above.
    r->label = label;
    return r;
  }
};

TEST_F(LifecycleTest, ActiveObjectRunsAwakeEnableAtOnceAndStartNextFrame) {
  GameObject* go = GameObject::Create("a");
  Recorder* r = Add(go, "a");
  EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable"}));
  EXPECT_FALSE(r->started());
  Step();
  EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "a.Start"}));
  Step(3);
  // Four frames have passed by now and Start still ran only once.
  EXPECT_EQ(r->startCount, 1);
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivation) {
  GameObject* go = GameObject::Create("a");
  // Must come before the recorder is added; on an active object Awake would run inside
  // AddComponent.
  go->SetActive(false);
  Recorder* r = Add(go, "a");
  Step(2);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(r->awakened());
  go->SetActive(true);
  // Activation makes the delayed calls at once, without waiting for a frame.
  EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable"}));
  Step();
  EXPECT_EQ(Journal().back(), "a.Start");
}

TEST_F(LifecycleTest, StartIsNotCalledWhileDisabled) {
  GameObject* go = GameObject::Create("a");
  Recorder* r = Add(go, "a");
  // No frame has run yet, so Start is still pending when the component is disabled.
  r->SetEnabled(false);
  Step(3);
  EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  EXPECT_EQ(r->startCount, 0);
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(r->startCount, 1);
  // Enabling again is recorded too, and the pending Start follows it.
  EXPECT_EQ(Journal().back(), "a.Start");
}

TEST_F(LifecycleTest, UpdateOrderWithinAFrame) {
  GameObject* go = GameObject::Create("a");
  Recorder* r = Add(go, "a");
  r->logUpdates = true;
  // Drops the Awake and OnEnable entries, so that Start is the first entry that isn't a fixed
  // update.
  Journal().clear();
  // Three frames of 1/60 s cover two fixed steps of 0.02 s.
  Step(3);
  // Fixed updates are sorted out because they follow their own clock: 3/60 s is 0.05 s, which
  // holds the steps at 0.02 and 0.04. The remaining entries have a fixed order within the frame.
  Strings fixed, other;
  for (auto& e : Journal()) (e == "a.FixedUpdate" ? fixed : other).push_back(e);
  EXPECT_EQ(fixed.size(), 2u);
  EXPECT_EQ(other.front(), "a.Start");
  EXPECT_EQ(other[1], "a.Update");
  EXPECT_EQ(other[2], "a.LateUpdate");
  EXPECT_FLOAT_EQ(r->lastFixedDelta, 0.02f);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesDescendantsOnceAndAwakeIsNotRepeated) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  GameObject* grandchild = GameObject::Create("g", child->transform());
  Add(parent, "p");
  Add(child, "c");
  Add(grandchild, "g");
  // Lets the three Start calls happen before the journal is cleared, so that a repeated one would
  // show up below.
  Step();
  Journal().clear();

  parent->SetActive(false);
  // Parents come before children here, the reverse of the order in which destruction runs.
  EXPECT_EQ(Journal(), (Strings{"p.OnDisable", "c.OnDisable", "g.OnDisable"}));
  EXPECT_FALSE(grandchild->activeInHierarchy());
  // The object's own flag is untouched; only the state derived from its ancestors has changed.
  // That is how it comes back when the parent does.
  EXPECT_TRUE(grandchild->activeSelf());
  Journal().clear();
  parent->SetActive(false);  // no change, no calls
  EXPECT_TRUE(Journal().empty());

  parent->SetActive(true);
  EXPECT_EQ(Journal(), (Strings{"p.OnEnable", "c.OnEnable", "g.OnEnable"}));
  Step(2);
  // The three entries are the OnEnable calls above; two more frames added nothing.
  EXPECT_EQ(Journal().size(), 3u) << "no Awake or Start again";
}

TEST_F(LifecycleTest, ChildInactiveSelfStaysDisabledWhenParentIsActivated) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  Add(child, "c");
  // The child is switched off by its own flag, which activating the parent must not override.
  child->SetActive(false);
  parent->SetActive(false);
  Journal().clear();
  parent->SetActive(true);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(child->activeInHierarchy());
}

// Turns its own object off from inside OnEnable, as a one-shot panel might.
class SelfDeactivator : public Behaviour {
 protected:
  // The entry is written before the object is turned off, so it comes ahead of the OnDisable entry
  // that this call causes.
  void OnEnable() override {
    Journal().push_back("self.OnEnable");
    gameObject()->SetActive(false);
  }
  void OnDisable() override { Journal().push_back("self.OnDisable"); }
};

TEST_F(LifecycleTest, BehaviourMayDeactivateItsOwnObjectInsideOnEnable) {
  GameObject* go = GameObject::Create("a");
  // Keeps everything asleep until the object, its components and its child are complete, so that
  // one SetActive call meets them all.
  go->SetActive(false);
  go->AddComponent<SelfDeactivator>();
  Recorder* later = go->AddComponent<Recorder>();
  // A plain assignment is enough, since nothing has been logged under the default label yet.
  later->label = "later";
  GameObject* child = GameObject::Create("c", go->transform());
  child->AddComponent<Recorder>()->label = "child";
  go->SetActive(true);
  // Neither "later" nor "child" appears: once the first component turned the object off, the
  // activation must not go on to the other component or to the children.
  EXPECT_EQ(Journal(), (Strings{"self.OnEnable", "self.OnDisable"}));
  EXPECT_FALSE(go->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_FALSE(later->awakened()) << "the later component never saw an active object";
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRunsChildrenFirst) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  Add(parent, "p");
  Add(child, "c");
  Step();
  Journal().clear();
  Ref<GameObject> ref = child;
  Destroy(parent);
  // Still live until the end of the frame: counted, found, referenced.
  EXPECT_TRUE(ref);
  EXPECT_EQ(parent->transform()->childCount(), 1);
  EXPECT_EQ(GameObject::Find("c"), child);
  EXPECT_TRUE(Journal().empty());
  Step();
  // The child is completely finished, OnDisable and then OnDestroy, before the parent gets its
  // first call, so the parent is still alive while its children are torn down.
  EXPECT_EQ(Journal(), (Strings{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(GameObject::Find("c"), nullptr);
}

TEST_F(LifecycleTest, DestroyedChildIsCountedUntilEndOfFrame) {
  GameObject* parent = GameObject::Create("holder");
  for (int i = 0; i < 3; ++i) GameObject::Create("coin", parent->transform());
  // Code that counts children straight after Destroy still sees the old number; only the next
  // frame shows 2.
  Destroy(parent->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(parent->transform()->childCount(), 3);
  Step();
  EXPECT_EQ(parent->transform()->childCount(), 2);
}

// The delays are requested one after the other on the same object. Two cases put the earliest
// first and one puts it last, so neither "first request wins" nor "last request wins" would pass.
TEST_F(LifecycleTest, TimedDestroyEarliestWinsAndImmediateCancels) {
  struct Case {
    std::vector<float> delays;
    float expectGoneAfter;
  };
  for (const Case& c : {Case{{1.0f, 0.5f}, 0.5f}, Case{{0.5f, 2.0f}, 0.5f}, Case{{0.0f, 3.0f}, 0.0f}}) {
    GameObject* go = GameObject::Create("t");
    Ref<GameObject> ref = go;
    double start = Time::time;
    for (float d : c.delays) Destroy(go, d);
    while (ref && Time::time - start < 5.0) Step();
    EXPECT_FALSE(ref);
    // Accepts anything from the exact delay to two frames after it: for 0.5 s at 1/60 s per frame,
    // about 0.5 to 0.533 s.
    EXPECT_NEAR(Time::time - start, c.expectGoneAfter + frameStep, frameStep + 1e-4);
  }

  GameObject* go = GameObject::Create("t");
  Add(go, "t");
  Journal().clear();
  Ref<GameObject> ref = go;
  Destroy(go, 1.0f);
  // Runs the callbacks and empties the reference before it returns, with no Step in between.
  DestroyImmediate(go);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Journal(), (Strings{"t.OnDisable", "t.OnDestroy"}));
  // Long enough to pass the moment at which the 1 s request would have come due.
  StepSeconds(1.5f);  // the cancelled timed destroy must not touch anything
  EXPECT_EQ(Journal().size(), 2u);
}

TEST_F(LifecycleTest, ObjectNeverActiveGetsNoOnDestroy) {
  GameObject* go = GameObject::Create("x");
  go->SetActive(false);
  Add(go, "x");
  Destroy(go);
  Step();
  // The recorder was never awakened, so there is nothing to undo and neither OnDisable nor
  // OnDestroy is called.
  EXPECT_TRUE(Journal().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
  GameObject* go = GameObject::Create("x");
  Recorder* r = Add(go, "x");
  Ref<Recorder> ref = r;
  Destroy(r);
  // Components follow the same rule as objects: they stay alive until the frame ends.
  EXPECT_TRUE(ref);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(go->transform(), nullptr);
}

// Reads in Start a field the creator sets right after Instantiate.
class NeedsField : public Behaviour {
 public:
  int speed = 0;
  bool awakeSawDefault = false;
  // Differs from both the default 0 and the 7 set later, so it also shows whether Start ran at
  // all.
  int startSaw = -1;

 protected:
  void Awake() override { awakeSawDefault = speed == 0; }
  void Start() override { startSaw = speed; }
};

TEST_F(LifecycleTest, InstantiateRunsAwakeBeforeTheCallerSetsFieldsThatStartReads) {
  Prefab prefab{"Unit", [](GameObject* root) {
                  root->AddComponent<NeedsField>();
                  GameObject* model = GameObject::Create("Model", root->transform());
                  model->transform()->SetLocalPosition({0, 1, 0});
                  // The label is set after AddComponent, yet the journal below reads
                  // "model.Awake". That works only because Awake is held back until the whole
                  // builder function has run.
                  model->AddComponent<Recorder>()->label = "model";
                }};
  GameObject* copy = Instantiate(&prefab, Vector3{5, 0, 0}, Quaternion::identity());
  auto* nf = copy->GetComponent<NeedsField>();
  ASSERT_NE(nf, nullptr);
  EXPECT_TRUE(nf->awakened());
  EXPECT_TRUE(nf->awakeSawDefault);
  EXPECT_EQ(Journal(), (Strings{"model.Awake", "model.OnEnable"}));
  // Set after Awake has run inside Instantiate and before the frame that calls Start; this gap is
  // what callers rely on.
  nf->speed = 7;
  Step();
  EXPECT_EQ(nf->startSaw, 7);
  EXPECT_EQ(copy->name(), "Unit(Clone)");
  // The root stands at (5, 0, 0) and the model is offset by (0, 1, 0), which gives (5, 1, 0).
  EXPECT_EQ(copy->transform()->GetChild(0)->position(), (Vector3{5, 1, 0}));
}

TEST_F(LifecycleTest, InstantiateUnderParentKeepsLocalPlacementAndInactiveTemplateStaysAsleep) {
  GameObject* parent = GameObject::Create("base");
  parent->transform()->SetPosition({10, 0, 0});
  Prefab placed{"Spot", [](GameObject* root) { root->transform()->SetLocalPosition({1, 0, 2}); }};
  GameObject* a = Instantiate(&placed, parent->transform());
  // The position set by the prefab counts as local to the parent: (10, 0, 0) plus (1, 0, 2).
  EXPECT_EQ(a->transform()->position(), (Vector3{11, 0, 2}));

  // The last argument makes the copy start inactive, so its components sleep until SetActive.
  Prefab sleeping{"Sleeper", [](GameObject* root) { root->AddComponent<Recorder>()->label = "s"; }, false};
  GameObject* b = Instantiate(&sleeping);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(Journal().empty());
  b->SetActive(true);
  EXPECT_EQ(Journal(), (Strings{"s.Awake", "s.OnEnable"}));
}

TEST_F(LifecycleTest, RefTestsFalseOnlyAfterTheFrameOfDestroy) {
  GameObject* go = GameObject::Create("x");
  auto* r = go->AddComponent<Recorder>();
  Ref<GameObject> rg = go;
  Ref<Recorder> rr = r;
  // A reference through the base class must empty together with the one through the exact type.
  Ref<Behaviour> rb = r;
  Ref<Recorder> copy = rr;
  Destroy(go);
  EXPECT_TRUE(rg && rr && rb && copy);
  Step();
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rr);
  EXPECT_FALSE(rb);
  EXPECT_EQ(copy.get(), nullptr);
  // A new object reusing the slot does not revive the old reference.
  GameObject* fresh = GameObject::Create("y");
  EXPECT_FALSE(rg);
  EXPECT_NE(rg.get(), fresh);
}

}  // namespace
}  // namespace fl::test

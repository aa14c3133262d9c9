// Re-entrant and timing edge cases of the object model: objects destroyed from
// inside their own callbacks, hierarchy changes in the middle of activation and
// destruction cascades, routines stopped while nested, and waits at frame edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "Recorder.h"
#include "engine/core/Callback.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

using Strings = std::vector<std::string>;

// Keys for the action table in Scripted. Routine and Handler are not engine callbacks: Script()
// and Handle() feed them into the same Run() path, so a test can destroy things from a coroutine
// or a raised Callback exactly as from a hook.
enum class Hook { Awake, OnEnable, Start, Update, LateUpdate, FixedUpdate, OnDisable, OnDestroy, Routine, Handler };

// A behaviour that journals every hook as "label.Hook" and runs scripted actions
// in chosen hooks. `alive` counts instances whose memory has not been freed yet;
// `nextLabel` names the next one made, for parts added where Awake runs at once.
class Scripted : public Behaviour {
 public:
  // Counts constructors against destructors across all instances, so it drops only when memory is
  // really released. A destroyed but not yet freed behaviour is still counted, which is how the
  // tests tell "dead" from "freed".
  static inline int alive = 0;
  static inline std::string nextLabel;
  std::string label = "s";
  std::map<Hook, std::function<void(Scripted&)>> on;
  bool touchedAfterAction = false;
  bool* reportTouched = nullptr;  // test-owned copy of touchedAfterAction

  Scripted() {
    ++alive;
    // The exchange empties nextLabel as it is read, so the name goes to one instance only and the
    // following one falls back to "s".
    if (!nextLabel.empty()) label = std::exchange(nextLabel, "");
  }
  ~Scripted() override { --alive; }

  void Handle() { Run(Hook::Handler, "Handle"); }
  // Started normally, this runs to its first wait at once. The action then fires on resumption,
  // and the last line is journalled only if the routine is resumed once more after that, which
  // must not happen when the action destroyed its owner.
  Routine Script() {
    co_await NextFrame{};
    Run(Hook::Routine, "Routine");
    co_await NextFrame{};
    Journal().push_back(label + ".RoutineResumedAgain");
  }

 protected:
  void Awake() override { Run(Hook::Awake, "Awake"); }
  void OnEnable() override { Run(Hook::OnEnable, "OnEnable"); }
  void Start() override { Run(Hook::Start, "Start"); }
  // The per-frame hooks pass false and are journalled only when an action is scripted for them.
  // Tests that compare the whole journal would otherwise depend on how many frames they step.
  void Update() override { Run(Hook::Update, "Update", false); }
  void LateUpdate() override { Run(Hook::LateUpdate, "LateUpdate", false); }
  void FixedUpdate() override { Run(Hook::FixedUpdate, "FixedUpdate", false); }
  void OnDisable() override { Run(Hook::OnDisable, "OnDisable"); }
  void OnDestroy() override { Run(Hook::OnDestroy, "OnDestroy"); }

 private:
  // The entry is written before the action runs, so whatever the action causes appears after the
  // hook that caused it. For example, a "c.OnDestroy" whose action destroys an ancestor comes
  // ahead of that ancestor's own entries.
  void Run(Hook h, const char* what, bool journal = true) {
    auto it = on.find(h);
    if (journal || it != on.end()) Journal().push_back(label + "." + what);
    if (it == on.end()) return;
    it->second(*this);
    // The action may have destroyed this behaviour; its memory must still be there.
    touchedAfterAction = true;
    // The member dies with the behaviour, so the test can only read the result later through a
    // bool of its own. Both accesses here go through `this` after the action, which is the very
    // thing being tested.
    if (reportTouched) *reportTouched = touchedAfterAction;
  }
};

class EdgeCaseTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Journal().clear();
    // The counter is static and would carry leftovers of a previous test into this one.
    Scripted::alive = 0;
  }

  // Adds a Scripted behaviour and lets `configure` set it up before its Awake runs.
  Scripted* Add(
      GameObject* go, const std::string& label, const std::function<void(Scripted&)>& configure = [](Scripted&) {}) {
    // Holds back Awake until the scope closes on return. Label and actions are therefore in place
    // before the first hook, even on an active object, where adding a component would otherwise
    // wake it immediately.
    BuildScope scope;
    auto* s = go->AddComponent<Scripted>();
    s->label = label;
    configure(*s);
    return s;
  }

  static int Count(const std::string& entry) {
    return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
  }

  // Every hook pairs up: Awake, Start and OnDestroy at most once, OnDestroy only
  // after Awake, and OnEnable/OnDisable alternate, ending enabled only when wanted.
  static void ExpectPaired(const std::string& label, bool enabledNow) {
    // Labels must be unique within one journal, because entries are matched by text and two parts
    // sharing a label would be counted as one. The depth walk reads OnEnable, OnDisable, OnEnable
    // as 1, 0, 1; two OnEnable in a row would reach 2 and fail, and a leading OnDisable would
    // reach -1 and fail.
    SCOPED_TRACE(label);
    int awake = Count(label + ".Awake");
    EXPECT_LE(awake, 1);
    EXPECT_LE(Count(label + ".Start"), 1);
    EXPECT_LE(Count(label + ".OnDestroy"), awake);
    int depth = 0;
    for (const std::string& e : Journal()) {
      if (e == label + ".OnEnable") ++depth;
      if (e == label + ".OnDisable") --depth;
      EXPECT_TRUE(depth == 0 || depth == 1) << "at " << e;
    }
    EXPECT_EQ(depth, enabledNow ? 1 : 0);
  }
};

// ---- destroying from inside callbacks --------------------------------------

TEST_F(EdgeCaseTest, DestroyImmediateOfOwnObjectInsideAHookKeepsMemoryUntilTheFrameEnds) {
  struct Case {
    const char* name;
    Hook hook;
  };
  for (const Case& c :
       {Case{"Awake", Hook::Awake}, Case{"OnEnable", Hook::OnEnable}, Case{"Start", Hook::Start},
        Case{"Update", Hook::Update}, Case{"LateUpdate", Hook::LateUpdate}, Case{"FixedUpdate", Hook::FixedUpdate},
        Case{"Routine", Hook::Routine}, Case{"Handler", Hook::Handler}}) {
    SCOPED_TRACE(c.name);
    Journal().clear();
    Scripted::alive = 0;
    // The starting values are all failing ones, so a case whose action never runs cannot pass by
    // accident.
    bool refAfter = true, touched = false;
    int aliveAfter = -1;
    // Both probes are taken inside the callback, right after the destroy returns: the reference
    // must already be false while the count still includes the two behaviours of the object.
    auto destroySelf = [&](Scripted& s) {
      DestroyImmediate(s.gameObject());
      refAfter = static_cast<bool>(Ref<Scripted>(&s));
      aliveAfter = Scripted::alive;
    };
    Callback<> raised;
    GameObject* go = nullptr;
    // Awake needs its own setup because Add() would wake "a" before "b" exists, and the check for
    // two live instances needs both. Building them in a template puts both in place before either
    // wakes.
    if (c.hook == Hook::Awake) {
      // A template copy whose first component removes the copy in Awake; the
      // second one must never wake up.
      Prefab prefab{"Dud", [&](GameObject* root) {
                      root->AddComponent<Scripted>()->label = "a";
                      root->GetComponent<Scripted>()->on[Hook::Awake] = destroySelf;
                      root->GetComponent<Scripted>()->reportTouched = &touched;
                      root->AddComponent<Scripted>()->label = "b";
                    }};
      go = Instantiate(&prefab);
    } else {
      go = GameObject::Create("x");
      // Switched off while the parts are added, so neither wakes yet; the later SetActive(true)
      // then wakes them with both present.
      if (c.hook == Hook::OnEnable) go->SetActive(false);
      Scripted* a = Add(go, "a", [&](Scripted& s) {
        s.on[c.hook] = destroySelf;
        s.reportTouched = &touched;
      });
      Add(go, "b");
      if (c.hook == Hook::OnEnable) go->SetActive(true);
      if (c.hook == Hook::Routine) a->StartCoroutine(a->Script());
      if (c.hook == Hook::Handler) {
        raised.Add(a, &Scripted::Handle);
        raised.Invoke();
      }
    }
    // In the Awake, OnEnable and Handler cases the object is already destroyed here. Its memory is
    // kept until the frame ends and no frame has run since, so a reference can still be made from
    // the raw pointer and must test false.
    Ref<GameObject> ref = go;
    // The remaining hooks need frames to run. One 1/60 s frame is too short for a fixed step,
    // while three add up to 0.05 s; they also give a wrongly surviving routine the chance to
    // resume a second time.
    if (c.hook != Hook::Awake && c.hook != Hook::OnEnable && c.hook != Hook::Handler) Step(3);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(refAfter) << "the reference tests false at once";
    EXPECT_EQ(aliveAfter, 2) << "memory stays while the callback is running";
    EXPECT_TRUE(touched);
    // Removed while waking up, the later part never wakes.
    EXPECT_EQ(Count("b.Awake"), c.hook == Hook::Awake || c.hook == Hook::OnEnable ? 0 : 1);
    EXPECT_EQ(Count("a.RoutineResumedAgain"), 0);
    ExpectPaired("a", false);
    ExpectPaired("b", false);
    // For the cases that destroyed the object outside a frame, this is the first frame end at
    // which its memory can be released.
    Step();
    EXPECT_EQ(Scripted::alive, 0) << "freed at the end of the frame";
    EXPECT_EQ(World::Get().liveRoutineCount(), 0u);
  }
}

TEST_F(EdgeCaseTest, ComponentAndItsObjectDestroyedInTheSameFrameGetOneOnDestroy) {
  struct Case {
    const char* name;
    std::function<void(GameObject* root, Scripted* rootPart, Scripted* childPart)> destroy;
  };
  const std::vector<Case> cases = {{"object then component",
                                    [](GameObject* root, Scripted* rp, Scripted*) {
                                      Destroy(root);
                                      // Still a valid pointer, since Destroy only queues the
                                      // object until the frame's destroy pass.
                                      Destroy(rp);
                                    }},
                                   {"component then object",
                                    [](GameObject* root, Scripted* rp, Scripted*) {
                                      Destroy(rp);
                                      Destroy(root);
                                    }},
                                   {"parent then child component",
                                    [](GameObject* root, Scripted*, Scripted* cp) {
                                      Destroy(root);
                                      Destroy(cp);
                                    }},
                                   {"timed component, then object", [](GameObject* root, Scripted* rp, Scripted*) {
                                      // 0.01 s is shorter than one 1/60 s frame, so both timers
                                      // fall due in the same frame and the two requests overlap
                                      // like the untimed ones.
                                      Destroy(rp, 0.01f);
                                      Destroy(root, 0.01f);
                                    }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal().clear();
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    Scripted* rp = Add(root, "r");
    Scripted* cp = Add(child, "c");
    Step();
    c.destroy(root, rp, cp);
    // The first frame carries out the destroys. The second would reveal a request left in the
    // queue that fires OnDestroy again.
    Step(2);
    EXPECT_EQ(Count("r.OnDestroy"), 1);
    EXPECT_EQ(Count("c.OnDestroy"), 1);
    ExpectPaired("r", false);
    ExpectPaired("c", false);
  }
  // The count is not reset between cases, so a behaviour leaked by any of them shows up here.
  EXPECT_EQ(Scripted::alive, 0);
}

// What a child does to the hierarchy from inside its own OnDisable or OnDestroy
// while its parent is being destroyed.
TEST_F(EdgeCaseTest, ReentrantCallsDuringADestroyRunEveryHookOnceAndFreeEverything) {
  struct Case {
    const char* name;
    Hook hook;
    std::function<void(Scripted& self)> action;
  };
  const std::vector<Case> cases = {
      {"destroy own component at once", Hook::OnDestroy, [](Scripted& s) { DestroyImmediate(&s); }},
      {"destroy own component at once (OnDisable)", Hook::OnDisable, [](Scripted& s) { DestroyImmediate(&s); }},
      {"destroy parent at once", Hook::OnDestroy,
       [](Scripted& s) { DestroyImmediate(s.transform()->parent()->gameObject()); }},
      {"destroy own object at once", Hook::OnDisable, [](Scripted& s) { DestroyImmediate(s.gameObject()); }},
      {"destroy own object later", Hook::OnDestroy, [](Scripted& s) { Destroy(s.gameObject()); }},
      {"escape to the root", Hook::OnDestroy, [](Scripted& s) { s.transform()->SetParent(nullptr); }},
      {"escape to the root (OnDisable)", Hook::OnDisable, [](Scripted& s) { s.transform()->SetParent(nullptr); }},
      {"add a component", Hook::OnDestroy,
       [](Scripted& s) {
         // Set before the call because the constructor picks the label up. The distinct name lets
         // the test look for "n.Awake", which must stay absent when the object is already dying.
         Scripted::nextLabel = "n";
         s.gameObject()->AddComponent<Scripted>();
       }},
      {"re-enable the sibling", Hook::OnDestroy, [](Scripted& s) { s.GetComponents<Scripted>()[1]->SetEnabled(true); }},
      {"switch the sibling off and on", Hook::OnDisable,
       [](Scripted& s) {
         // Index 1 is c2, added right after c. Toggling it in the middle of the cascade may add
         // hooks to its journal, but they must still alternate and end disabled.
         auto* sib = s.GetComponents<Scripted>()[1];
         sib->SetEnabled(false);
         sib->SetEnabled(true);
       }},
      {"deactivate and reactivate", Hook::OnDestroy,
       [](Scripted& s) {
         s.gameObject()->SetActive(false);
         s.gameObject()->SetActive(true);
       }},
      {"start a routine", Hook::OnDestroy, [](Scripted& s) { s.StartCoroutine(s.Script()); }},
  };
  // DestroyImmediate runs the cascade inside the call, Destroy during the next Step. The actions
  // re-enter both paths, so each case goes through both.
  for (bool immediate : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (immediate ? ", DestroyImmediate" : ", Destroy"));
      Journal().clear();
      GameObject* parent = GameObject::Create("parent");
      GameObject* child = GameObject::Create("child", parent->transform());
      Add(parent, "p");
      Add(child, "c", [&](Scripted& s) { s.on[c.hook] = c.action; });
      Add(child, "c2");
      // The raw pointers dangle once the memory is freed, so the later checks go through
      // references.
      Ref<GameObject> rp = parent, rc = child;
      // Lets Start run, so that the destroy begins from fully started parts.
      Step();
      if (immediate)
        DestroyImmediate(parent);
      else
        Destroy(parent);
      // Does two jobs: it carries out a queued Destroy, and it reaches the frame end that frees
      // what DestroyImmediate removed.
      Step();
      EXPECT_FALSE(rp);
      EXPECT_FALSE(rc) << "a dying child cannot leave its parent";
      for (const char* l : {"p", "c", "c2"}) {
        EXPECT_EQ(Count(std::string(l) + ".OnDestroy"), 1) << l;
        ExpectPaired(l, false);
      }
      EXPECT_EQ(Count("n.Awake"), 0) << "nothing wakes up on a dying object";
      // Also covers a behaviour added by the "add a component" case: one that was constructed but
      // never woken must be freed too.
      EXPECT_EQ(Scripted::alive, 0);
      EXPECT_EQ(World::Get().liveRoutineCount(), 0u);
    }
  }
}

TEST_F(EdgeCaseTest, ComponentDestroyedDuringAnActivationDoesNotMakeTheNextOneMissIt) {
  struct Case {
    const char* name;
    int victim;  // index among the three behaviours, destroyed by the middle one
  };
  for (const Case& c : {Case{"earlier sibling", 0}, Case{"itself", 1}, Case{"later sibling", 2}}) {
    SCOPED_TRACE(c.name);
    Journal().clear();
    GameObject* go = GameObject::Create("x");
    // The three parts are added asleep, so that a single SetActive(true) wakes them in one pass,
    // which the middle one then disturbs by removing an entry.
    go->SetActive(false);
    std::vector<Scripted*> parts;
    parts.push_back(Add(go, "s0"));
    parts.push_back(Add(go, "s1", [&](Scripted& s) {
      // Captures the vector by reference because s2 is pushed only after this action is made; a
      // copy would lack the later sibling.
      s.on[Hook::OnEnable] = [&parts, &c](Scripted&) { DestroyImmediate(parts[static_cast<size_t>(c.victim)]); };
    }));
    parts.push_back(Add(go, "s2"));
    go->SetActive(true);
    for (int i = 0; i < 3; ++i) {
      std::string l = "s" + std::to_string(i);
      bool victim = i == c.victim;
      // Parts wake in the order they were added, so s0 and s1 have had Awake by the time s1's
      // OnEnable destroys the victim. With victim 0, s0 still counts one Awake and s2 must not be
      // skipped; with victim 2, s2 counts none.
      bool reachedBeforeTheDestroy = i <= 1;
      EXPECT_EQ(Count(l + ".Awake"), victim && !reachedBeforeTheDestroy ? 0 : 1) << l;
      ExpectPaired(l, !victim);
    }
    DestroyImmediate(go);
  }
  Step();
  EXPECT_EQ(Scripted::alive, 0);
}

TEST_F(EdgeCaseTest, DescendantDestroyingItsAncestorAtOnceFreesEachObjectOnce) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform());
  GameObject* c = GameObject::Create("c", b->transform());
  Add(a, "a");
  Add(b, "b");
  // Runs while b's destroy is under way and asks for a, which contains b and c. The pass is thus
  // re-entered from below for objects it is already working on.
  Add(c, "c", [a](Scripted& s) { s.on[Hook::OnDestroy] = [a](Scripted&) { DestroyImmediate(a); }; });
  // Only b is queued here; a dies solely because of the action in c.
  Destroy(b);
  Step();
  // Children go before their parents. The nested destroy of a starts inside c.OnDestroy, yet c and
  // b must not be visited a second time: c finishes, then b, then a, each with one OnDisable and
  // one OnDestroy.
  EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable", "a.Start",
                                "b.Start", "c.Start", "c.OnDisable", "c.OnDestroy", "b.OnDisable", "b.OnDestroy",
                                "a.OnDisable", "a.OnDestroy"}));
  EXPECT_TRUE(World::Get().objects().empty());
  EXPECT_EQ(Scripted::alive, 0);
}

// ---- searches and callbacks during a destroy pass --------------------------

// A wave of enemies that all die in one frame; each one's OnDestroy looks around,
// as a "last enemy down" check would.
TEST_F(EdgeCaseTest, SearchesAndChildListsInsideADestroyPassAgreeWithReferences) {
  // A snapshot of what one enemy's OnDestroy can find. It has to be taken inside the callback,
  // because afterwards no enemy is left to compare with.
  struct Seen {
    size_t byType, byTag;
    bool firstFound, nameFound, pathFound;
    int children;
    std::string firstChild;
  };
  std::vector<Seen> seen;
  GameObject* wave = GameObject::Create("wave");
  std::vector<GameObject*> enemies;
  for (int i = 0; i < 3; ++i) {
    GameObject* e = GameObject::Create("enemy" + std::to_string(i), wave->transform());
    e->SetTag("Enemy");
    enemies.push_back(e);
    Add(e, "e" + std::to_string(i), [&](Scripted& s) {
      // This action runs during the later Step, after the loop variables are gone. It may capture
      // by reference because it uses only wave, enemies and seen, which live as long as the test.
      s.on[Hook::OnDestroy] = [&](Scripted&) {
        Transform* w = wave->transform();
        seen.push_back({FindObjectsOfType<Scripted>(true).size(), GameObject::FindGameObjectsWithTag("Enemy").size(),
                        FindObjectOfType<Scripted>(true) == enemies[0]->GetComponent<Scripted>(),
                        GameObject::Find("enemy0") != nullptr, GameObject::Find("wave/enemy0") != nullptr,
                        w->childCount(), w->GetChild(0)->name()});
      };
    });
  }
  // Queued in creation order, and the pass finishes one enemy before it begins the next, so
  // seen[i] belongs to enemy i.
  for (GameObject* e : enemies) Destroy(e);
  Step();
  ASSERT_EQ(seen.size(), 3u);
  // Each one still sees itself and those after it, never the ones already freed.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // For i = 1, enemy0 is gone and enemy1 and enemy2 remain, which gives 3 - 1 = 2. The child
    // count and first child below must agree with that: 2 children, starting with "enemy1".
    EXPECT_EQ(seen[i].byType, 3 - i);
    EXPECT_EQ(seen[i].byTag, 3 - i);
    EXPECT_EQ(seen[i].firstFound, i == 0);
    EXPECT_EQ(seen[i].nameFound, i == 0);
    EXPECT_EQ(seen[i].pathFound, i == 0);
    EXPECT_EQ(seen[i].children, static_cast<int>(3 - i));
    EXPECT_EQ(seen[i].firstChild, "enemy" + std::to_string(i));
  }
  EXPECT_EQ(wave->transform()->childCount(), 0);
  // A fresh child must land at index 0, which shows that the dead entries no longer take up places
  // in the child list.
  GameObject* next = GameObject::Create("next", wave->transform());
  EXPECT_EQ(wave->transform()->GetChild(0), next->transform());
  EXPECT_EQ(next->transform()->GetSiblingIndex(), 0);
}

TEST_F(EdgeCaseTest, HandlerFreeingALaterListenerMidRaiseSkipsOnlyIfFreed) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    Journal().clear();
    Callback<> cb;
    Scripted* first = Add(GameObject::Create("first"), "first");
    Scripted* second = Add(GameObject::Create("second"), "second");
    // The first listener removes the second while the same Invoke is still going through the list.
    first->on[Hook::Handler] = [&](Scripted&) {
      if (immediate)
        DestroyImmediate(second->gameObject());
      else
        Destroy(second->gameObject());
    };
    cb.Add(first, &Scripted::Handle);
    cb.Add(second, &Scripted::Handle);
    cb.Invoke();
    // Destroy is deferred to the frame's destroy pass, so the second listener is still live when
    // its turn comes and gets called once. After DestroyImmediate it is already dead and must be
    // passed over.
    EXPECT_EQ(Count("second.Handle"), immediate ? 0 : 1);
    Step();
  }
}

// ---- activation cascades ---------------------------------------------------

TEST_F(EdgeCaseTest, HierarchyChangesInsideActivationCascadesKeepHooksPaired) {
  // parent (p) -> child (c) -> grandchild (g); `act` runs in one hook, then the
  // parent is switched as given.
  struct Case {
    const char* name;
    const char* who;
    Hook hook;
    bool parentGoesActive;
    std::function<void(GameObject* p, GameObject* c, GameObject* g)> act;
  };
  const std::vector<Case> cases = {
      {"child leaves while the parent goes off", "c", Hook::OnDisable, false,
       [](GameObject*, GameObject* c, GameObject*) { c->transform()->SetParent(nullptr); }},
      {"child switches the parent back on", "c", Hook::OnDisable, false,
       [](GameObject* p, GameObject*, GameObject*) { p->SetActive(true); }},
      {"child switches the parent off again", "c", Hook::OnEnable, true,
       [](GameObject* p, GameObject*, GameObject*) { p->SetActive(false); }},
      {"parent switches a grandchild off first", "p", Hook::OnEnable, true,
       [](GameObject*, GameObject*, GameObject* g) { g->SetActive(false); }},
      {"parent moves the grandchild to the root", "p", Hook::OnEnable, true,
       [](GameObject*, GameObject*, GameObject* g) { g->transform()->SetParent(nullptr); }},
      {"grandchild moves itself under the parent", "g", Hook::OnDisable, false,
       [](GameObject* p, GameObject*, GameObject* g) { g->transform()->SetParent(p->transform()); }},
      {"child adds a component to itself", "c", Hook::OnEnable, true,
       [](GameObject*, GameObject* c, GameObject*) {
         Scripted::nextLabel = "n";
         c->AddComponent<Scripted>();
       }},
      {"child adds a component while going off", "c", Hook::OnDisable, false,
       [](GameObject*, GameObject* c, GameObject*) {
         Scripted::nextLabel = "n";
         c->AddComponent<Scripted>();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Journal().clear();
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p->transform());
    GameObject* g = GameObject::Create("g", c->transform());
    std::map<std::string, GameObject*> objs{{"p", p}, {"c", c}, {"g", g}};
    std::map<std::string, Scripted*> parts;
    // Add() wakes each part on an active hierarchy, and the setup switch below fires hooks as
    // well. With `done` true those early OnEnable and OnDisable calls do not use up the action.
    bool done = true;  // armed only for the switch below
    for (auto& [label, go] : objs) {
      parts[label] = Add(go, label, [&, label = label](Scripted& s) {
        if (label != k.who) return;
        s.on[k.hook] = [&](Scripted&) {
          if (done) return;
          // Set before act runs, because act may switch the parent and so make the same hook fire
          // again inside itself; the nested call then returns at once.
          done = true;
          k.act(p, c, g);
        };
      });
    }
    // The switch under test must be a real change of state. When the parent is to go active it is
    // first turned off, with the action still disarmed.
    if (k.parentGoesActive) p->SetActive(false);
    done = false;
    p->SetActive(k.parentGoesActive);
    // Without this, a case whose hook never fired would pass the pairing checks on an undisturbed
    // cascade.
    EXPECT_TRUE(done);
    for (auto& [label, s] : parts) {
      // The rule for every case: whatever the action did midway, each part ends enabled exactly
      // when its object is active in its final place in the hierarchy. A child that moved to the
      // root is judged by its new position, not by the parent's switch.
      EXPECT_EQ(s->enableCalled(), s->gameObject()->activeInHierarchy()) << label;
      ExpectPaired(label, s->enableCalled());
    }
    // The last component of c is "n" only in the two cases that add one; in the others it is c's
    // own part and the label test skips the check.
    if (Scripted* n = c->GetComponents<Scripted>().back(); n->label == "n") {
      EXPECT_EQ(n->enableCalled(), c->activeInHierarchy());
    }
    // The action may have split the hierarchy, so each of the three is tried. Destroying p also
    // takes those still below it, and their references then test false.
    for (Ref<GameObject> r : {Ref<GameObject>(p), Ref<GameObject>(c), Ref<GameObject>(g)})
      if (r) DestroyImmediate(r.get());
    Step();
    EXPECT_EQ(Scripted::alive, 0);
  }
}

TEST_F(EdgeCaseTest, BuildsThatTouchObjectsFromOutsideStillRunTheirHooks) {
  // A kept object with a panel that has never been active; a scene builder turns
  // the panel on.
  GameObject* hud = GameObject::Create("hud");
  // Loading the scene would otherwise remove hud together with the panel the builder looks for.
  DontDestroyOnLoad(hud);
  GameObject* panel = GameObject::Create("panel", hud->transform());
  panel->SetActive(false);
  Add(panel, "panel");
  // The builder touches an object that is not part of the scene being built, so its hooks must not
  // be lost merely because the switch happens during a build.
  SceneManager::Register(0, "Level",
                         [] { GameObject::Find("hud")->transform()->Find("panel")->gameObject()->SetActive(true); });
  SceneManager::LoadScene(0);
  Step();
  EXPECT_EQ(Journal(), (Strings{"panel.Awake", "panel.OnEnable"}));
  Step();
  // Start comes one frame after the load: the journal compared above holds no Start yet, and this
  // second Step adds it.
  EXPECT_EQ(Count("panel.Start"), 1);

  // A template that takes an existing live object under its root and ships
  // switched off: the taken object must hear that it went off.
  Journal().clear();
  GameObject* loose = GameObject::Create("loose");
  Scripted* l = Add(loose, "loose");
  Prefab crate{"Crate", [loose](GameObject* root) {
                 loose->transform()->SetParent(root->transform());
                 root->SetActive(false);
               }};
  GameObject* copy = Instantiate(&crate);
  EXPECT_FALSE(loose->activeInHierarchy());
  // loose was awake before the template took it, so the build must not wake it again; it only owes
  // one OnDisable for going off with its new root.
  EXPECT_EQ(Journal(), (Strings{"loose.Awake", "loose.OnEnable", "loose.OnDisable"}));
  EXPECT_FALSE(l->enableCalled());
  // Completes the sequence OnEnable, OnDisable, OnEnable, which leaves the part enabled with a
  // depth of 1.
  copy->SetActive(true);
  ExpectPaired("loose", true);
}

TEST_F(EdgeCaseTest, InstantiateAndAddComponentInsideAwakeWakeEachPartOnce) {
  Prefab bullet{"Bullet", [](GameObject* root) { root->AddComponent<Scripted>()->label = "bullet"; }};
  Prefab gun{"Gun", [&bullet](GameObject* root) {
               auto* s = root->AddComponent<Scripted>();
               s->label = "gun";
               // Starts a nested instantiation and a component add while gun itself is still
               // inside Awake and has not been enabled.
               s->on[Hook::Awake] = [&bullet](Scripted& self) {
                 GameObject* shot = Instantiate(&bullet, self.transform());
                 // Recording the state as a journal entry pins down when it was true: the copy
                 // must be awake by the time Instantiate returns, not at some later point.
                 Journal().push_back(shot->GetComponent<Scripted>()->awakened() ? "shot awake" : "shot asleep");
                 Scripted::nextLabel = "r";
                 self.gameObject()->AddComponent<Scripted>();
               };
             }};
  Instantiate(&gun);
  // Both nested wake-ups run to completion inside gun's Awake, so gun.OnEnable comes last. None of
  // the parts may be woken again when the outer instantiation finishes.
  EXPECT_EQ(Journal(), (Strings{"gun.Awake", "bullet.Awake", "bullet.OnEnable", "shot awake", "r.Awake", "r.OnEnable",
                                "gun.OnEnable"}));
  Step();
  for (const char* l : {"gun", "bullet", "r"}) {
    EXPECT_EQ(Count(std::string(l) + ".Start"), 1) << l;
    ExpectPaired(l, true);
  }
}

// ---- scenes ------------------------------------------------------------------

TEST_F(EdgeCaseTest, ObjectsSpawnedWhileASceneUnloadsDoNotSurviveIt) {
  SceneManager::Register(0, "A", [] {
    GameObject* go = GameObject::Create("unit");
    // This fires while scene A is being taken down, so wreck and smoke appear after the unload has
    // begun and are missed by a pass that lists its objects only once at the start.
    go->AddComponent<Scripted>()->on[Hook::OnDestroy] = [](Scripted&) {
      GameObject* wreck = GameObject::Create("wreck");
      GameObject::Create("smoke", wreck->transform());
    };
  });
  SceneManager::Register(1, "B", [] { GameObject::Create("b object"); });
  SceneManager::LoadScene(0);
  Step();
  SceneManager::LoadScene(1);
  Step();
  EXPECT_EQ(GameObject::Find("wreck"), nullptr);
  EXPECT_EQ(GameObject::Find("smoke"), nullptr);
  EXPECT_NE(GameObject::Find("b object"), nullptr);
  // Counting all objects also catches a leftover that the searches by name would not find.
  EXPECT_EQ(World::Get().objects().size(), 1u);
}

TEST_F(EdgeCaseTest, SceneLoadRequestedFromOnDestroyHappensThatFrame) {
  SceneManager::Register(0, "A", [] { GameObject::Create("a object"); });
  SceneManager::Register(1, "B", [] { GameObject::Create("b object"); });
  SceneManager::LoadScene(0);
  Step();
  GameObject* boss = GameObject::Create("boss");
  // The load is requested from inside the destroy pass of the frame, so it has to be picked up by
  // that same frame.
  Add(boss, "boss", [](Scripted& s) { s.on[Hook::OnDestroy] = [](Scripted&) { SceneManager::LoadScene("B"); }; });
  Destroy(boss);
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
  EXPECT_EQ(GameObject::Find("a object"), nullptr);
  EXPECT_NE(GameObject::Find("b object"), nullptr);
  // The boss dies in the frame that also unloads its scene, and the two removals must not both run
  // OnDestroy.
  EXPECT_EQ(Count("boss.OnDestroy"), 1);
  // Further frames must neither repeat the request nor bring the old scene back.
  Step(2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
}

// Creates more modules while the engine tells modules about a scene unload.
class GreedyModule : public EngineModule {
 public:
  // Defined below the LateModule types, because its body names them.
  void OnSceneUnloaded() override;
};
// Requested after GreedyModule, so that another module is present besides the one that adds
// modules during the notification.
struct Bystander : EngineModule {};
struct LateModule1 : EngineModule {
  int unloads = 0;
  void OnSceneUnloaded() override { ++unloads; }
};
struct LateModule2 : LateModule1 {};
struct LateModule3 : LateModule1 {};
void GreedyModule::OnSceneUnloaded() {
  Engine::Get().GetModule<LateModule1>();
  Engine::Get().GetModule<LateModule2>();
  Engine::Get().GetModule<LateModule3>();
}

TEST_F(EdgeCaseTest, ModuleCreatedDuringASceneUnloadIsSafe) {
  engine->GetModule<GreedyModule>();
  engine->GetModule<Bystander>();
  SceneManager::Register(0, "A", [] {});
  SceneManager::LoadScene(0);
  Step();
  SceneManager::LoadScene(0);
  Step();
  ASSERT_NE(engine->FindModule<LateModule3>(), nullptr);
  // A lower bound rather than an exact count, since the test leaves open whether a module created
  // during a notification is also told about that same unload.
  EXPECT_GE(engine->FindModule<LateModule1>()->unloads, 1) << "told about the second unload";
}

// ---- routines ----------------------------------------------------------------

// Owns nested routines. The journal and the count of live coroutine frames
// belong to the test, so they outlive the owner.
class Nest : public Behaviour {
 public:
  Strings* log = nullptr;
  int* frames = nullptr;
  // Called by Inner after its first wait, so a test can stop or destroy the owner from within the
  // running inner routine.
  std::function<void(Nest&)> insideInner;

  // A local of this type lives in the coroutine frame, and its destructor runs both when the body
  // ends and when a suspended frame is destroyed. The counter thus tells how many frames still
  // exist.
  struct Live {
    int* n;
    explicit Live(int* c) : n(c) { ++*n; }
    ~Live() { --*n; }
  };
  Routine Inner() {
    Live l(frames);
    log->push_back("inner start");
    co_await NextFrame{};
    // The call may have stopped this routine or destroyed its owner, but the body still runs on to
    // the next wait. Nothing between here and that wait uses a member of Nest.
    if (insideInner) insideInner(*this);
    co_await WaitForSeconds{0.1f};
    log->push_back("inner end");
  }
  Routine Outer() {
    Live l(frames);
    log->push_back("outer start");
    co_await Inner();
    log->push_back("outer end");
  }
};

TEST_F(EdgeCaseTest, NestedRoutineStoppedMidwayFreesBothFramesAndNeverContinues) {
  struct Case {
    const char* name;
    bool fromInside;
    std::function<void(Nest& n, Coroutine outer)> stop;
  };
  const std::vector<Case> cases = {
      {"StopAllCoroutines from the inner one", true, [](Nest& n, Coroutine) { n.StopAllCoroutines(); }},
      {"StopCoroutine of the outer one", false, [](Nest& n, Coroutine c) { n.StopCoroutine(c); }},
      {"owner deactivated from the inner one", true, [](Nest& n, Coroutine) { n.gameObject()->SetActive(false); }},
      {"owner destroyed", false, [](Nest& n, Coroutine) { Destroy(n.gameObject()); }},
      {"owner destroyed at once from the inner one", true,
       [](Nest& n, Coroutine) { DestroyImmediate(n.gameObject()); }},
      {"behaviour destroyed at once", false, [](Nest& n, Coroutine) { DestroyImmediate(&n); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strings log;
    int frames = 0;
    GameObject* go = GameObject::Create("nest");
    Ref<GameObject> ref = go;
    Nest* n = go->AddComponent<Nest>();
    n->log = &log;
    n->frames = &frames;
    Coroutine outer;
    // Captures the handle by reference because it is assigned only on the next statement; the
    // action first runs in a later Step, when the handle is set.
    if (c.fromInside) n->insideInner = [&c, &outer](Nest& self) { c.stop(self, outer); };
    outer = n->StartCoroutine(n->Outer());
    // Starting Outer runs it straight into Inner, up to Inner's first wait, so one Live exists in
    // each frame: 1 + 1 = 2.
    EXPECT_EQ(frames, 2);
    // Cases from inside need a frame to resume Inner, which then calls stop; the others stop while
    // both routines are suspended.
    if (c.fromInside)
      Step();
    else
      c.stop(*n, outer);
    // Carries out the queued Destroy of the "owner destroyed" case.
    Step();
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(World::Get().liveRoutineCount(), 0u);
    // Longer than Inner's 0.1 s wait, so a routine still scheduled anywhere would add "inner end"
    // to the log.
    StepSeconds(0.3f);
    EXPECT_EQ(log, (Strings{"outer start", "inner start"}));
    if (ref) DestroyImmediate(ref.get());
  }
}

// Waits under a time scale of 0: real-time and per-frame waits go on, game time,
// fixed steps and everything that moves by it stand still.
TEST_F(EdgeCaseTest, TimeScaleZeroFreezesOnlyGameTimeWaits) {
  struct Case {
    const char* name;
    // Takes the counter as a parameter, which a coroutine copies into its frame, so the routine
    // does not depend on a lambda capture.
    std::function<Routine(int*)> make;
    bool resumes;
  };
  const std::vector<Case> cases = {
      {"next frame",
       [](int* n) -> Routine {
         co_await NextFrame{};
         ++*n;
       },
       true},
      {"end of frame",
       [](int* n) -> Routine {
         co_await WaitForEndOfFrame{};
         ++*n;
       },
       true},
      {"real time",
       [](int* n) -> Routine {
         co_await WaitForSecondsRealtime{0.05f};
         ++*n;
       },
       true},
      {"game time",
       [](int* n) -> Routine {
         co_await WaitForSeconds{0.05f};
         ++*n;
       },
       false},
      {"zero game time",
       [](int* n) -> Routine {
         // No game time needs to pass for this wait, so it ends even though the clock stands
         // still.
         co_await WaitForSeconds{0.0f};
         ++*n;
       },
       true},
      {"fixed update",
       [](int* n) -> Routine {
         co_await WaitForFixedUpdate{};
         ++*n;
       },
       false},
  };
  Recorder* host = GameObject::Create("host")->AddComponent<Recorder>();
  Time::timeScale = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int resumed = 0;
    host->StartCoroutine(c.make(&resumed));
    // Ten frames are about 0.17 s of unscaled time, well over the 0.05 s that the real-time case
    // waits for.
    Step(10);
    EXPECT_EQ(resumed, c.resumes ? 1 : 0);
    // Waits still frozen point at this iteration's `resumed`. Left running, they would write to a
    // dead variable once the time scale goes back up.
    host->StopAllCoroutines();
  }
  Time::timeScale = 1.0f;
  GameObject* doomed = GameObject::Create("doomed");
  Ref<GameObject> ref = doomed;
  Time::timeScale = 0.0f;
  Destroy(doomed, 0.1f);
  // 30 frames are 0.5 s unscaled, five times the delay, so a timer that ran on real time would
  // have fired. The 0.2 s at scale 1 afterwards is enough game time to pass the 0.1 s.
  Step(30);
  EXPECT_TRUE(ref) << "a timed destroy waits for game time";
  Time::timeScale = 1.0f;
  StepSeconds(0.2f);
  EXPECT_FALSE(ref);
}

// Journals the frame and stage at which each wait ends.
class Stages : public Behaviour {
 public:
  Strings log;
  // Holds the last hook that ran and is not reset afterwards, so after LateUpdate it stays "late".
  // That is why Note() asks the world separately whether it is in the end-of-frame stage.
  std::string stage = "between frames";
  int fixedSteps = 0;

  Routine TwoEndsOfFrame() {
    co_await WaitForEndOfFrame{};
    Note("eof 1");
    co_await WaitForEndOfFrame{};
    Note("eof 2");
  }
  // Starts the second routine from within the end-of-frame stage itself; that routine's first wait
  // must not be satisfied by the stage already in progress.
  Routine EndOfFrameStartsAnother() {
    co_await WaitForEndOfFrame{};
    Note("eof outer");
    StartCoroutine(TwoEndsOfFrame());
  }
  // Endless, so each resumption adds one number. It records the step counter as it stands after
  // the wait, which shows gaps, repeats and a late start alike.
  Routine EveryFixedStep(std::vector<int>* steps) {
    for (;;) {
      co_await WaitForFixedUpdate{};
      steps->push_back(fixedSteps);
      Note("after step " + std::to_string(fixedSteps));
    }
  }
  void Note(const std::string& what) {
    log.push_back(what + " @" + std::to_string(Time::frameCount) + " " + (inEof() ? "end of frame" : stage));
  }
  bool inEof() const { return World::Get().inEndOfFrame(); }
  std::function<void(Stages&)> onUpdate, onFixed;

 protected:
  void FixedUpdate() override {
    stage = "fixed";
    ++fixedSteps;
    // Taking the function out before calling it makes it run once only and leaves the member free
    // to be set again. The counter is raised first, so a routine started here begins in step 1,
    // not 0.
    if (onFixed) std::exchange(onFixed, nullptr)(*this);
  }
  void Update() override {
    stage = "update";
    if (onUpdate) std::exchange(onUpdate, nullptr)(*this);
  }
  void LateUpdate() override { stage = "late"; }
};

TEST_F(EdgeCaseTest, EndOfFrameWaitsEndOncePerFrameAndStartedDuringItWaitForTheNext) {
  Stages* s = GameObject::Create("s")->AddComponent<Stages>();
  Step();
  s->onUpdate = [](Stages& self) { self.StartCoroutine(self.EndOfFrameStartsAnother()); };
  Step(4);
  // The first Step was frame 1, so the outer routine starts and ends its wait in frame 2. The one
  // it starts there ends its waits in frames 3 and 4, and frame 5 adds nothing.
  EXPECT_EQ(s->log, (Strings{"eof outer @2 end of frame", "eof 1 @3 end of frame", "eof 2 @4 end of frame"}));
}

TEST_F(EdgeCaseTest, FixedUpdateWaitEndsOnceAfterEachStepStartingWithTheOneItBeganIn) {
  Stages* s = GameObject::Create("s")->AddComponent<Stages>();
  // Leaves the step counter at 0, so the action set below runs in the very first fixed step.
  Step();  // 1/60 s: no fixed step yet
  std::vector<int> steps;
  s->onFixed = [&steps](Stages& self) { self.StartCoroutine(self.EveryFixedStep(&steps)); };
  // Frames of 0.05 s hold two or three fixed steps each.
  for (int i = 0; i < 10; ++i) engine->Tick(0.05f);
  // Ten frames of 0.05 s plus the first 1/60 s make about 0.517 s, which at 0.02 s a step holds 25
  // whole steps.
  ASSERT_GE(s->fixedSteps, 25);
  std::vector<int> expected;
  // The list 1, 2, 3 and so on up to the last step means that every step ended the wait exactly
  // once, including the one in which the routine was started.
  for (int i = 1; i <= s->fixedSteps; ++i) expected.push_back(i);
  EXPECT_EQ(steps, expected);
  // Frame 2 is the first long one. The stage is still "fixed", so the wait ended after the step
  // and before that frame's Update.
  EXPECT_EQ(s->log.front(), "after step 1 @2 fixed");
}

}  // namespace
}  // namespace fl::test

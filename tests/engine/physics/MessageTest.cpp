// Trigger and collision messages: who gets them, when, and in which order.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace fl::test {
namespace {

// Sets up overlapping or touching colliders, steps the physics and compares the text lines the
// listeners collected, such as "wall.TriggerEnter:probe", where the receiver comes first and the
// other object last. Expected lists are mostly exact, so order, missing lines and extra lines
// matter. Pairs carry state from one step to the next: a first overlap gives Enter, a lasting
// trigger overlap gives Stay and separation gives Exit, while leaving the world ends a pair
// silently. Table tests therefore destroy a row's objects before the next row is built.
class MessageTest : public PhysicsFixture {};

// Matches part of a line, so "Exit" covers both trigger and collision exits, and a name followed
// by a dot matches lines which that object received.
bool Contains(const Strings& lines, const std::string& needle) {
  for (const auto& l : lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

TEST_F(MessageTest, TriggerPassingThroughReportsEnterStayExitToBothSides) {
  BoxCollider* wall = Box("wall", Vector3::zero());
  SphereCollider* probe = Sphere("probe", Vector3(-2, 0, 0), 0.25f, true);
  Kinematic(probe->gameObject());
  Listen(wall->gameObject());
  Listen(probe->gameObject());

  // The probe touches the unit box while |x| <= 0.75.
  struct Row {
    float x;
    Strings expected;
  };
  // Rows depend on the ones before them, since a message comes from comparing this step's overlap
  // with the last one's. At x = -0.6 the probe has just come within 0.75, so it enters; at x = 1.0
  // it has just left, so it exits; at x = 2.0 there is nothing more to report.
  const std::vector<Row> path = {
      {-2.0f, {}},
      {-1.0f, {}},
      {-0.6f, {"wall.TriggerEnter:probe", "probe.TriggerEnter:wall"}},
      {0.0f, {"wall.TriggerStay:probe", "probe.TriggerStay:wall"}},
      {0.6f, {"wall.TriggerStay:probe", "probe.TriggerStay:wall"}},
      {1.0f, {"wall.TriggerExit:probe", "probe.TriggerExit:wall"}},
      {2.0f, {}},
  };
  for (const Row& row : path) {
    probe->transform()->SetPosition(Vector3(row.x, 0, 0));
    EXPECT_EQ(StepAndCollect(), row.expected) << "probe at x = " << row.x;
  }
}

TEST_F(MessageTest, PairKindsFollowTheBodyRule) {
  // Inside this test the enumerator Kinematic hides the fixture's helper of the same name, which
  // is why bodies are added by hand further down.
  enum Kind { Static, Kinematic, Dynamic };
  struct Side {
    Kind kind;
    bool trigger;
  };
  struct Row {
    const char* name;
    Side a, b;
    const char* expected;  // message kind both sides get on the first step, or "" for none
  };
  // Two rules are spelled out here. A pair is reported when at least one side has a body, and one
  // trigger among the two is enough to turn the message from a collision into a trigger message.
  const Row rows[] = {
      {"static solid / static solid", {Static, false}, {Static, false}, ""},
      {"static trigger / static solid", {Static, true}, {Static, false}, ""},
      {"static trigger / static trigger", {Static, true}, {Static, true}, ""},
      {"kinematic solid / static solid", {Kinematic, false}, {Static, false}, "CollisionEnter"},
      {"kinematic trigger / static solid", {Kinematic, true}, {Static, false}, "TriggerEnter"},
      {"kinematic solid / static trigger", {Kinematic, false}, {Static, true}, "TriggerEnter"},
      {"kinematic trigger / static trigger", {Kinematic, true}, {Static, true}, "TriggerEnter"},
      {"kinematic solid / kinematic solid", {Kinematic, false}, {Kinematic, false}, "CollisionEnter"},
      {"dynamic solid / static solid", {Dynamic, false}, {Static, false}, "CollisionEnter"},
      {"dynamic trigger / static trigger", {Dynamic, true}, {Static, true}, "TriggerEnter"},
  };
  // Without gravity the dynamic rows stay where they are placed, so the first step sees the same
  // overlap as the static and kinematic ones.
  Physics::SetGravity(Vector3::zero());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto make = [&](const char* name, Vector3 at, Side side) {
      BoxCollider* c = Box(name, at, Vector3::one(), side.trigger);
      if (side.kind != Static) c->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(side.kind == Kinematic);
      Listen(c->gameObject());
      return c;
    };
    BoxCollider* a = make("a", Vector3::zero(), row.a);
    // Unit boxes half a unit apart overlap by 0.5, so the presence or absence of a message depends
    // on the kinds and not on the distance.
    BoxCollider* b = make("b", Vector3(0.5f, 0, 0), row.b);
    Strings got = StepAndCollect();
    Strings want;
    // For "TriggerEnter" this gives "a.TriggerEnter:b" and then "b.TriggerEnter:a"; the side
    // created first is told first.
    if (*row.expected) want = {std::string("a.") + row.expected + ":b", std::string("b.") + row.expected + ":a"};
    EXPECT_EQ(got, want);
    // Both must go before the next row, which builds its pair at the same places and would
    // otherwise overlap these too.
    DestroyImmediate(a->gameObject());
    DestroyImmediate(b->gameObject());
  }
}

TEST_F(MessageTest, LeavingTheWorldReportsNoExit) {
  enum class Way { DisableCollider, DeactivateObject, DestroyObject, DestroyImmediately, DestroyCollider };
  const std::pair<Way, const char*> ways[] = {
      {Way::DisableCollider, "disable the collider"}, {Way::DeactivateObject, "deactivate the object"},
      {Way::DestroyObject, "destroy the object"},     {Way::DestroyImmediately, "destroy immediately"},
      {Way::DestroyCollider, "destroy the collider"},
  };
  for (auto [way, name] : ways) {
    SCOPED_TRACE(name);
    BoxCollider* wall = Box("wall", Vector3::zero());
    SphereCollider* probe = Sphere("probe", Vector3::zero(), 0.25f, true);
    GameObject* probeObject = probe->gameObject();
    Kinematic(probeObject);
    Listen(wall->gameObject());
    Listen(probeObject);
    // The pair has to exist before it is broken, otherwise the missing Exit below would prove
    // nothing.
    ASSERT_EQ(StepAndCollect().size(), 2u);  // both entered

    switch (way) {
      case Way::DisableCollider:
        probe->SetEnabled(false);
        break;
      case Way::DeactivateObject:
        probeObject->SetActive(false);
        break;
      case Way::DestroyObject:
        Destroy(probeObject);
        break;
      case Way::DestroyImmediately:
        DestroyImmediate(probeObject);
        break;
      case Way::DestroyCollider:
        Destroy(probe);
        break;
    }
    // Several steps are run because Destroy takes effect at the frame's end, unlike
    // DestroyImmediate. Just Exit lines are ruled out, so a Stay sent before the probe is gone
    // does not fail the test.
    Strings lines = StepAndCollect(3);
    EXPECT_FALSE(Contains(lines, "Exit")) << testing::PrintToString(lines);
    DestroyImmediate(wall->gameObject());
    // In these three ways the probe's object still exists and has to be removed by hand; in the
    // other two it has already been destroyed.
    if (way == Way::DisableCollider || way == Way::DeactivateObject || way == Way::DestroyCollider)
      DestroyImmediate(probeObject);
  }
}

TEST_F(MessageTest, ComingBackInsideReportsEnterAgain) {
  BoxCollider* wall = Box("wall", Vector3::zero());
  SphereCollider* probe = Sphere("probe", Vector3::zero(), 0.25f, true);
  Kinematic(probe->gameObject());
  Listen(wall->gameObject());
  const Strings enter = {"wall.TriggerEnter:probe"};
  EXPECT_EQ(StepAndCollect(), enter);

  probe->SetEnabled(false);
  // The pair was dropped when the collider went off, so neither Exit nor Stay follows, and the
  // unchanged position counts as a new overlap later.
  EXPECT_EQ(StepAndCollect(2), Strings{});
  probe->SetEnabled(true);
  EXPECT_EQ(StepAndCollect(), enter);

  probe->gameObject()->SetActive(false);
  EXPECT_EQ(StepAndCollect(2), Strings{});
  probe->gameObject()->SetActive(true);
  EXPECT_EQ(StepAndCollect(), enter);

  // Off and on again between two steps still counts as leaving.
  probe->SetEnabled(false);
  probe->SetEnabled(true);
  EXPECT_EQ(StepAndCollect(), enter);
  // The restart yields one Enter; from then on the pair is an ordinary lasting overlap again.
  EXPECT_EQ(StepAndCollect(), Strings{"wall.TriggerStay:probe"});
}

TEST_F(MessageTest, ColliderCreatedOrActivatedInsideGetsEnter) {
  Box("wall", Vector3::zero());
  Listen(GameObject::Find("wall"));
  PhysicsStep();

  // Created inside.
  GameObject* made = Object("made", Vector3(0.2f, 0, 0));
  Kinematic(made);
  // The collider becomes a trigger before any step has run, so the wall hears of it as a trigger
  // from the start.
  made->AddComponent<SphereCollider>()->SetIsTrigger(true);
  EXPECT_EQ(StepAndCollect(), Strings{"wall.TriggerEnter:made"});

  // Built inactive, activated later.
  GameObject* later = Object("later", Vector3(-0.2f, 0, 0));
  // Switching the object off before adding the body and collider means they take no part in the
  // two steps that follow, where the wall hears just of "made".
  later->SetActive(false);
  Kinematic(later);
  later->AddComponent<SphereCollider>()->SetIsTrigger(true);
  EXPECT_EQ(StepAndCollect(2), (Strings{"wall.TriggerStay:made", "wall.TriggerStay:made"}));
  later->SetActive(true);
  // The older pair is reported first, as "later" joined the world after "made".
  EXPECT_EQ(StepAndCollect(), (Strings{"wall.TriggerStay:made", "wall.TriggerEnter:later"}));
}

TEST_F(MessageTest, OnlyShapesThatReallyTouchOverlap) {
  // A sphere of radius 0.5 beside the unit box's face at x = 0.5, at various gaps:
  // a near miss is not an overlap, even where the boxes around the shapes meet.
  struct Row {
    float gap;
    bool touching;
  };
  // The gaps of 0.005 on either side of zero pin down the limit: the slightest real separation is
  // no overlap, the slightest real penetration is one.
  const Row rows[] = {{0.3f, false}, {0.015f, false}, {0.005f, false}, {-0.005f, true}, {-0.2f, true}};
  BoxCollider* wall = Box("wall", Vector3::zero());
  Listen(wall->gameObject());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.gap);
    // The wall's face is at 0.5 and the radius is 0.5, so a centre at 1 + gap leaves exactly that
    // gap; 0.3 puts it at x = 1.3.
    SphereCollider* probe = Sphere("probe", Vector3(1.0f + row.gap, 0, 0), 0.5f, true);
    Kinematic(probe->gameObject());
    EXPECT_EQ(StepAndCollect(2),
              row.touching ? (Strings{"wall.TriggerEnter:probe", "wall.TriggerStay:probe"}) : Strings{});
    DestroyImmediate(probe->gameObject());
  }
  // Corners count by their real shape too: this sphere sits inside the box's
  // bounds diagonal but clear of the corner.
  SphereCollider* nearCorner = Sphere("corner", Vector3(0.85f, 0.85f, 0), 0.45f, true);
  Kinematic(nearCorner->gameObject());
  EXPECT_EQ(StepAndCollect(), Strings{});
}

TEST_F(MessageTest, ChildColliderNeverTouchesItsOwnBody) {
  // With gravity off, any speed or drift measured at the end can come just from the two parts
  // pushing each other.
  Physics::SetGravity(Vector3::zero());
  BoxCollider* crate = Box("crate", Vector3::zero());
  Rigidbody* body = crate->gameObject()->AddComponent<Rigidbody>();
  // The lid gets no Rigidbody, so it belongs to the crate's body although it sits well inside the
  // crate's own box.
  GameObject* lid = Object("lid", Vector3(0, 0.4f, 0), crate->transform());
  auto* lidCollider = lid->AddComponent<BoxCollider>();
  Listen(crate->gameObject());
  Listen(lid);

  EXPECT_EQ(StepAndCollect(20), Strings{});
  EXPECT_EQ(lidCollider->attachedRigidbody(), body);
  EXPECT_EQ(crate->attachedRigidbody(), body);
  // Overlapping parts of one body do not push it around.
  EXPECT_LT(body->velocity().magnitude(), 1e-4f);
  EXPECT_LT(Vector3::Distance(crate->transform()->position(), Vector3::zero()), 1e-4f);
}

TEST_F(MessageTest, CarriedTriggerIsNotReportedAgainstItsCarrier) {
  // A figure with a kinematic body carries a coin trigger as a child; the coin
  // overlaps the figure but only reports the zone it passes through.
  auto* figure = Object("figure", Vector3::zero())->AddComponent<CapsuleCollider>();
  Kinematic(figure->gameObject());
  // The coin has no body of its own. It can report the static zone because the figure's kinematic
  // body counts as its body.
  GameObject* coin = Object("coin", Vector3(0, 1.0f, 0), figure->transform());
  auto* coinTrigger = coin->AddComponent<SphereCollider>();
  coinTrigger->SetIsTrigger(true);
  // The zone spans y = 1.25 to 1.75, placed for the coin to reach while the figure stays clear of
  // it.
  Box("zone", Vector3(0, 1.5f, 0), Vector3(1, 0.5f, 1));
  Listen(figure->gameObject());
  Listen(coin);
  Listen(GameObject::Find("zone"));

  Strings lines = StepAndCollect(3);
  EXPECT_FALSE(Contains(lines, "coin.TriggerEnter:figure"));
  EXPECT_FALSE(Contains(lines, "figure.TriggerEnter:coin"));
  EXPECT_TRUE(Contains(lines, "coin.TriggerEnter:zone"));
  EXPECT_TRUE(Contains(lines, "zone.TriggerEnter:coin"));
  // The dot limits this to lines the figure received; a line ending in "figure" would not match.
  EXPECT_FALSE(Contains(lines, "figure."));
}

TEST_F(MessageTest, PickedUpCoinStopsReportingWithoutExit) {
  auto* figure = Object("figure", Vector3::zero())->AddComponent<CapsuleCollider>();
  Kinematic(figure->gameObject());
  SphereCollider* coin = Sphere("coin", Vector3(0, 0.5f, 0), 0.25f, true);
  Listen(figure->gameObject());
  Listen(coin->gameObject());
  EXPECT_EQ(StepAndCollect(), (Strings{"figure.TriggerEnter:coin", "coin.TriggerEnter:figure"}));

  coin->transform()->SetParent(figure->transform());
  // The body is already up to date right after the parenting, without a step in between.
  EXPECT_EQ(coin->attachedRigidbody(), figure->GetComponent<Rigidbody>());
  // Coin and figure now share one body, so their pair is dropped rather than ended: they still
  // overlap, yet neither Stay nor Exit is sent.
  EXPECT_EQ(StepAndCollect(5), Strings{});
  // Carried along, still silent.
  figure->transform()->SetPosition(Vector3(3, 0, 0));
  EXPECT_EQ(StepAndCollect(2), Strings{});
}

TEST_F(MessageTest, LayerMatrixDecidesWhichLayersMeet) {
  // Naming the layers is what lets SetLayer("Units") and SetLayer("Pickups") below find layers 8
  // and 9.
  LayerMask::SetLayerName(8, "Units");
  LayerMask::SetLayerName(9, "Pickups");
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));  // everything meets everything by default

  struct Row {
    const char* name;
    std::vector<std::pair<int, int>> ignored;
    std::vector<std::pair<int, int>> restored;
    bool reported;
  };
  // The matrix is symmetric, so ignoring (8, 9) and restoring (9, 8) cancel out. Ignoring (8, 8)
  // and (9, 9) concerns pairs within one layer and leaves units and pickups meeting.
  const Row rows[] = {
      {"default", {}, {}, true},
      {"pair ignored", {{8, 9}}, {}, false},
      {"pair ignored the other way round", {{9, 8}}, {}, false},
      {"only same-layer ignored", {{8, 8}, {9, 9}}, {}, true},
      {"ignored then restored", {{8, 9}}, {{9, 8}}, true},
      {"another pair ignored", {{8, 10}}, {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (auto [x, y] : row.ignored) Physics::IgnoreLayerCollision(x, y);
    for (auto [x, y] : row.restored) Physics::IgnoreLayerCollision(x, y, false);
    BoxCollider* unit = Box("unit", Vector3::zero());
    unit->gameObject()->SetLayer("Units");
    Kinematic(unit->gameObject());
    BoxCollider* pickup = Box("pickup", Vector3(0.3f, 0, 0), Vector3::one(), true);
    pickup->gameObject()->SetLayer("Pickups");
    Listen(pickup->gameObject());
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(8, 9), !row.reported);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, 8), !row.reported);
    EXPECT_EQ(StepAndCollect(), row.reported ? Strings{"pickup.TriggerEnter:unit"} : Strings{});
    DestroyImmediate(unit->gameObject());
    DestroyImmediate(pickup->gameObject());
    // The matrix is shared state that outlives the row's objects, so the pairs among layers 8 to
    // 10 are restored here, or one row's settings would leak into the next.
    for (int a = 8; a <= 10; ++a)
      for (int b = 8; b <= 10; ++b) Physics::IgnoreLayerCollision(a, b, false);
  }
}

TEST_F(MessageTest, IgnoredLayersDoNotPushEachOther) {
  Physics::IgnoreLayerCollision(8, 9);
  // The floor's top is at y = 0, so a crate it held up would rest with its centre at 0.5; ending
  // below -2 means it went right through.
  Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10))->gameObject()->SetLayer(9);
  BoxCollider* crate = Box("crate", Vector3(0, 2, 0));
  crate->gameObject()->SetLayer(8);
  crate->gameObject()->AddComponent<Rigidbody>();
  PhysicsStep(100);
  EXPECT_LT(crate->transform()->position().y, -2.0f);  // fell through the floor
}

TEST_F(MessageTest, LayerChangedAtRunTimeIsFilteredFromTheNextStep) {
  Physics::IgnoreLayerCollision(8, 9);
  BoxCollider* unit = Box("unit", Vector3::zero());
  Kinematic(unit->gameObject());
  unit->gameObject()->SetLayer(8);
  BoxCollider* pickup = Box("pickup", Vector3(0.3f, 0, 0), Vector3::one(), true);
  Listen(pickup->gameObject());
  EXPECT_EQ(StepAndCollect(), Strings{"pickup.TriggerEnter:unit"});
  pickup->gameObject()->SetLayer(9);
  // A layer change leaves both colliders in the world, so unlike disabling one it ends the pair
  // with an Exit, and the second step adds nothing.
  EXPECT_EQ(StepAndCollect(2), Strings{"pickup.TriggerExit:unit"});
  // The ignored pair is 8 with 9, so back on layer 0 the pickup meets the unit again and starts a
  // new overlap.
  pickup->gameObject()->SetLayer(0);
  EXPECT_EQ(StepAndCollect(), Strings{"pickup.TriggerEnter:unit"});
}

TEST_F(MessageTest, MessagesReachDisabledBehavioursOfActiveObjects) {
  BoxCollider* wall = Box("wall", Vector3::zero());
  SphereCollider* probe = Sphere("probe", Vector3::zero(), 0.25f, true);
  Kinematic(probe->gameObject());
  ContactLog* off = Listen(wall->gameObject());
  // This disables the logging component and not the collider, so the overlap itself still happens.
  off->SetEnabled(false);
  EXPECT_EQ(StepAndCollect(), Strings{"wall.TriggerEnter:probe"});
}

// Destroys or disables things from inside a message.
class Meddler : public Behaviour {
 public:
  GameObject* destroyOnEnter = nullptr;
  Collider* disableOnEnter = nullptr;
  void OnTriggerEnter(Collider*) override {
    if (destroyOnEnter) DestroyImmediate(destroyOnEnter);
    // Cleared after use because the object is gone and the pointer no longer valid. The collider
    // to disable stays set, so that part repeats on later Enter messages.
    destroyOnEnter = nullptr;
    if (disableOnEnter) disableOnEnter->SetEnabled(false);
  }
};

TEST_F(MessageTest, HandlerDestroyingAColliderSkipsItsLaterMessages) {
  // Registration order b, c, probe: the (b, probe) pair is dispatched before (c, probe).
  BoxCollider* b = Box("b", Vector3(-0.3f, 0, 0));
  BoxCollider* c = Box("c", Vector3(0.3f, 0, 0));
  SphereCollider* probe = Sphere("probe", Vector3::zero(), 0.25f, true);
  Kinematic(probe->gameObject());
  Listen(b->gameObject());
  Listen(c->gameObject());
  Listen(probe->gameObject());
  // The object c also overlaps the probe in this step, so its message is already due when b's
  // handler destroys it.
  b->gameObject()->AddComponent<Meddler>()->destroyOnEnter = c->gameObject();

  EXPECT_EQ(StepAndCollect(), (Strings{"b.TriggerEnter:probe", "probe.TriggerEnter:b"}));
  // Destroying c does not disturb the pair of b and the probe, which goes on as a normal Stay.
  EXPECT_EQ(StepAndCollect(), (Strings{"b.TriggerStay:probe", "probe.TriggerStay:b"}));
}

TEST_F(MessageTest, HandlerDisablingItsOwnColliderStopsItsMessages) {
  BoxCollider* b = Box("b", Vector3(-0.3f, 0, 0));
  BoxCollider* c = Box("c", Vector3(0.3f, 0, 0));
  SphereCollider* probe = Sphere("probe", Vector3::zero(), 0.25f, true);
  Kinematic(probe->gameObject());
  Listen(b->gameObject());
  Listen(c->gameObject());
  // The meddler runs before the probe's own log, so the probe hears nothing.
  probe->gameObject()->AddComponent<Meddler>()->disableOnEnter = probe;
  Listen(probe->gameObject());

  // The wall b is told before the probe. The probe's meddler then disables the probe, which
  // silences its own log and the whole pair with c.
  EXPECT_EQ(StepAndCollect(), Strings{"b.TriggerEnter:probe"});
  EXPECT_EQ(StepAndCollect(), Strings{});
  probe->SetEnabled(true);
  // The meddler still holds its target and disables the probe again, so the result is the same as
  // the first time.
  EXPECT_EQ(StepAndCollect(), Strings{"b.TriggerEnter:probe"});
}

// The meddler runs before the probe's own log on the same object; what it does
// to either side must keep the rest of that message from the probe.
TEST_F(MessageTest, HandlerRestartingOrDeactivatingASideStopsThatMessage) {
  struct Case {
    const char* name;
    void (*meddle)(Collider* probe, Collider* wall);
  };
  const Case cases[] = {
      {"wall switched off and on",
       [](Collider*, Collider* wall) {
         // The wall is enabled again by the time the next receiver's turn comes, so checking
         // whether it is enabled would not be enough; the restart itself has to cancel the rest of
         // the message.
         wall->SetEnabled(false);
         wall->SetEnabled(true);
       }},
      {"probe's object deactivated", [](Collider* probe, Collider*) { probe->gameObject()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxCollider* wall = Box("wall", Vector3(0.3f, 0, 0));
    SphereCollider* probe = Sphere("probe", Vector3::zero(), 0.25f, true);
    Kinematic(probe->gameObject());
    struct OnEnter : Behaviour {
      void (*meddle)(Collider*, Collider*) = nullptr;
      Collider* probe = nullptr;
      Collider* wall = nullptr;
      void OnTriggerEnter(Collider*) override {
        if (meddle) meddle(probe, wall);
        // Cleared so that the function runs on the first Enter and not on later ones.
        meddle = nullptr;
      }
    };
    auto* m = probe->gameObject()->AddComponent<OnEnter>();
    m->meddle = c.meddle;
    m->probe = probe;
    m->wall = wall;
    // Added after the meddling component so that it comes later in the object's order and would be
    // the next to hear the message.
    Listen(probe->gameObject());
    const Strings heard = StepAndCollect();
    // Just the probe's own line is looked for, since nothing listens on the wall.
    EXPECT_TRUE(std::find(heard.begin(), heard.end(), "probe.TriggerEnter:wall") == heard.end());
    DestroyImmediate(wall->gameObject());
    DestroyImmediate(probe->gameObject());
  }
}

TEST_F(MessageTest, PairsAreDispatchedInRegistrationOrder) {
  SphereCollider* probe = Sphere("probe", Vector3::zero(), 0.25f, true);
  Kinematic(probe->gameObject());
  Listen(probe->gameObject());
  // The three boxes surround the probe and overlap it at once, so the order of the lines can only
  // reflect the order of creation.
  BoxCollider* first = Box("first", Vector3(0.2f, 0, 0));
  Box("second", Vector3(-0.2f, 0, 0));
  Box("third", Vector3(0, 0.2f, 0));
  EXPECT_EQ(StepAndCollect(),
            (Strings{"probe.TriggerEnter:first", "probe.TriggerEnter:second", "probe.TriggerEnter:third"}));
  // Re-enabled colliders start afresh and so come last.
  first->SetEnabled(false);
  first->SetEnabled(true);
  EXPECT_EQ(StepAndCollect(),
            (Strings{"probe.TriggerStay:second", "probe.TriggerStay:third", "probe.TriggerEnter:first"}));
}

TEST_F(MessageTest, MessagesSeeTheFixedDeltaTime) {
  Time::fixedDeltaTime = 0.01f;  // frames stay 0.02 s, so two steps per frame
  BoxCollider* wall = Box("wall", Vector3::zero());
  SphereCollider* probe = Sphere("probe", Vector3::zero(), 0.25f, true);
  Kinematic(probe->gameObject());
  ContactLog* l = Listen(wall->gameObject());
  // One call advances one frame of 0.02 s, which holds two fixed steps of 0.01 s: the first sends
  // Enter, the second Stay.
  EXPECT_EQ(StepAndCollect(), (Strings{"wall.TriggerEnter:probe", "wall.TriggerStay:probe"}));
  // The handler must read the fixed step of 0.01 as its delta time, not the frame's 0.02.
  EXPECT_FLOAT_EQ(l->deltaTimeSeen, 0.01f);
}

TEST_F(MessageTest, SwitchingIsTriggerStartsAfresh) {
  BoxCollider* wall = Box("wall", Vector3::zero());
  BoxCollider* probe = Box("probe", Vector3(0.5f, 0, 0), Vector3::one(), true);
  Kinematic(probe->gameObject());
  Listen(wall->gameObject());
  EXPECT_EQ(StepAndCollect(), Strings{"wall.TriggerEnter:probe"});
  // The boxes do not move. The trigger pair ends without an Exit, and the same overlap begins
  // again as a collision.
  probe->SetIsTrigger(false);
  EXPECT_EQ(StepAndCollect(), Strings{"wall.CollisionEnter:probe"});
  // Collisions that last send no Stay, unlike triggers.
  EXPECT_EQ(StepAndCollect(), Strings{});
}

TEST_F(MessageTest, GrowingSphereTriggerStartsAndStopsOverlapping) {
  Box("wall", Vector3::zero());
  SphereCollider* probe = Sphere("probe", Vector3(1.5f, 0, 0), 0.5f, true);
  Kinematic(probe->gameObject());
  Listen(GameObject::Find("wall"));
  EXPECT_EQ(StepAndCollect(), Strings{});
  // With radius 0.5 the sphere reaches down to x = 1.0, short of the wall's face at 0.5. With 1.2
  // it reaches 0.3 and overlaps without having moved.
  probe->SetRadius(1.2f);
  EXPECT_EQ(StepAndCollect(), Strings{"wall.TriggerEnter:probe"});
  EXPECT_EQ(StepAndCollect(), Strings{"wall.TriggerStay:probe"});
  probe->SetRadius(0.5f);
  // A new radius does not restart the collider, so shrinking it ends the pair with a proper Exit.
  EXPECT_EQ(StepAndCollect(), Strings{"wall.TriggerExit:probe"});
}

TEST_F(MessageTest, CollisionDescribesTheOtherObject) {
  BoxCollider* ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
  // The crate's underside starts at y = 0.5 above ground whose top is at 0, so it has to fall and
  // arrives with some speed.
  BoxCollider* crate = Box("crate", Vector3(0, 1.0f, 0));
  Rigidbody* body = crate->gameObject()->AddComponent<Rigidbody>();
  ContactLog* groundLog = Listen(ground->gameObject());
  ContactLog* crateLog = Listen(crate->gameObject());

  // Stops at the first contact, since the landing step is not fixed; 100 steps is the limit if
  // none comes.
  for (int i = 0; i < 100 && crateLog->collisions.empty(); ++i) PhysicsStep();
  // These must be assertions that end the test, because the first entry of both lists is read
  // next.
  ASSERT_EQ(crateLog->collisions.size(), 1u);
  ASSERT_EQ(groundLog->collisions.size(), 1u);

  const Collision& seenByCrate = crateLog->collisions[0];
  EXPECT_EQ(seenByCrate.collider, ground);
  EXPECT_EQ(seenByCrate.gameObject, ground->gameObject());
  EXPECT_EQ(seenByCrate.transform(), ground->transform());
  // The ground has no Rigidbody, so the crate is given null here while the ground is given the
  // crate's body.
  EXPECT_EQ(seenByCrate.rigidbody, nullptr);
  EXPECT_NEAR(seenByCrate.normal.y, 1.0f, 1e-3f);  // from the ground towards the crate
  EXPECT_NEAR(seenByCrate.point.y, 0.0f, 0.05f);
  EXPECT_GT(seenByCrate.relativeVelocity.y, 1.0f);  // the ground comes up at the falling crate

  const Collision& seenByGround = groundLog->collisions[0];
  EXPECT_EQ(seenByGround.collider, crate);
  EXPECT_EQ(seenByGround.rigidbody, body);
  // The ground gets the same contact seen from its side, so both the normal and the relative
  // velocity change sign.
  EXPECT_NEAR(seenByGround.normal.y, -1.0f, 1e-3f);
  EXPECT_LT(seenByGround.relativeVelocity.y, -1.0f);

  EXPECT_EQ(StepAndCollect(10), Strings{});  // resting: no stay messages for collisions
  // This lifts the crate's underside to 4.5, well clear of the ground, so the resting contact ends
  // with one Exit for either side.
  crate->transform()->SetPosition(Vector3(0, 5, 0));
  EXPECT_EQ(StepAndCollect(), (Strings{"ground.CollisionExit:crate", "crate.CollisionExit:ground"}));
}

}  // namespace
}  // namespace fl::test

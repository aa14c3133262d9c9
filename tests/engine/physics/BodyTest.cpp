// Rigidbodies: gravity, forces, kinematic switch, constraints, and how bodies
// and transforms stay in step.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace fl::test {
namespace {

// The game object owns the components returned by the helpers, so tests remove a body by
// destroying its object.
class BodyTest : public PhysicsFixture {
 protected:
  // A dynamic unit box at `at`.
  Rigidbody* Crate(Vector3 at, const std::string& name = "crate") {
    BoxCollider* c = Box(name, at);
    return c->gameObject()->AddComponent<Rigidbody>();
  }
  // The box is 1 high and centred half a unit below `top`, which puts its upper face exactly at
  // `top`: for 0 the centre is at y = -0.5. It reaches 20 units from the origin along x and z.
  void Ground(float top = 0) { Box("ground", Vector3(0, top - 0.5f, 0), Vector3(40, 1, 40)); }
};

// First row: impulse (6, 8, 0) on mass 2 gives a start velocity of (3, 4, 0). After 50 steps of
// 0.02 s, t is 1 s and the expected point is (3, 10 + 4 - 4.905, 0) = (3, 9.095, 0).
TEST_F(BodyTest, ProjectileFollowsTheBallisticPath) {
  struct Row {
    Vector3 start, impulse;
    float mass;
    int steps;
  };
  const Row rows[] = {
      {{0, 10, 0}, {6, 8, 0}, 2, 50},
      {{-3, 2, 5}, {0, 30, -15}, 5, 25},
      {{0, 0, 0}, {1, 0, 1}, 0.5f, 75},
  };
  const Vector3 g = Physics::gravity();
  EXPECT_EQ(g, Vector3(0, -9.81f, 0));
  for (const Row& row : rows) {
    GameObject* ball = Object("ball", row.start);
    ball->AddComponent<SphereCollider>()->SetRadius(0.1f);
    auto* body = ball->AddComponent<Rigidbody>();
    body->SetMass(row.mass);
    body->AddForce(row.impulse, ForceMode::Impulse);
    const Vector3 v0 = row.impulse / row.mass;
    // An impulse shows in the velocity at once, before a step has run.
    EXPECT_EQ(body->velocity(), v0);
    PhysicsStep(row.steps);
    const float t = row.steps * Time::fixedDeltaTime;
    const Vector3 expected = row.start + v0 * t + g * (0.5f * t * t);
    // Stepping by 0.02 s puts the body g * t * dt / 2 below the exact parabola (< 0.15 m here).
    EXPECT_LT(Vector3::Distance(ball->transform()->position(), expected), 0.15f) << "after " << t << " s";
    // Much tighter than the position check: adding g * dt per step sums to exactly g * t, so
    // velocity carries only rounding error.
    EXPECT_LT(Vector3::Distance(body->velocity(), v0 + g * t), 1e-3f);
    // Removed at once, so that the next row's ball meets nothing on its way.
    DestroyImmediate(ball);
  }
}

TEST_F(BodyTest, OnlyDynamicBodiesFallAndTheSwitchWorksAtRunTime) {
  Rigidbody* held = Crate({0, 10, 0}, "held");
  held->SetIsKinematic(true);
  Rigidbody* loose = Crate({5, 10, 0}, "loose");
  // Ten steps are 0.2 s. A body falling from rest drops 9.81 * 0.02 * 0.02 * (1 + 2 + ... + 10),
  // about 0.22, which takes it below the 9.9 checked here.
  PhysicsStep(10);
  EXPECT_FLOAT_EQ(held->position().y, 10);
  EXPECT_LT(loose->position().y, 9.9f);

  held->SetIsKinematic(false);
  PhysicsStep(10);
  EXPECT_LT(held->position().y, 9.9f);
  EXPECT_LT(held->velocity().y, -1.0f);

  // The body is falling at about 2 m/s when it is switched back, and it must stop where it is,
  // without drifting on.
  held->SetIsKinematic(true);
  const float y = held->position().y;
  PhysicsStep(10);
  EXPECT_FLOAT_EQ(held->position().y, y);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  Physics::SetGravity(Vector3::zero());
  struct Row {
    ForceMode mode;
    float atOnce;     // x velocity right after AddForce
    float afterStep;  // x velocity after one step
  };
  // Mass 2, push of 4 along x, steps of 0.02 s.
  const Row rows[] = {
      {ForceMode::Force, 0, 4.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 0, 4.0f * 0.02f},
      {ForceMode::Impulse, 2, 2},
      {ForceMode::VelocityChange, 4, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.mode));
    Rigidbody* b = Crate(Vector3::zero());
    b->SetMass(2);
    PhysicsStep();
    b->AddForce({4, 0, 0}, row.mode);
    EXPECT_NEAR(b->velocity().x, row.atOnce, 1e-5f);
    PhysicsStep();
    EXPECT_NEAR(b->velocity().x, row.afterStep, 1e-5f);
    PhysicsStep();
    EXPECT_NEAR(b->velocity().x, row.afterStep, 1e-5f);  // forces last one step only
    DestroyImmediate(b->gameObject());
  }
}

// Neither an impulse nor a velocity moves a kinematic body. The comparison is exact because the
// position must not change at all.
TEST_F(BodyTest, KinematicBodiesIgnoreForces) {
  Rigidbody* b = Crate(Vector3::zero());
  b->SetIsKinematic(true);
  b->AddForce({100, 0, 0}, ForceMode::Impulse);
  b->SetVelocity({5, 0, 0});
  PhysicsStep(5);
  EXPECT_EQ(b->position(), Vector3::zero());
}

TEST_F(BodyTest, GravitySwitchAndGlobalGravity) {
  Rigidbody* floating = Crate({0, 0, 0}, "floating");
  floating->SetUseGravity(false);
  Rigidbody* normal = Crate({5, 0, 0}, "normal");
  // Set after both bodies exist, so it also shows that a new global value reaches bodies already
  // in the scene.
  Physics::SetGravity({0, -20, 0});
  EXPECT_EQ(Physics::gravity(), Vector3(0, -20, 0));
  // 50 steps are 1 s, so gravity of -20 gives a y velocity of -20. The floating body gained none,
  // which is why it reaches the same value one second after its switch.
  PhysicsStep(50);
  EXPECT_EQ(floating->velocity(), Vector3::zero());
  EXPECT_NEAR(normal->velocity().y, -20.0f, 1e-3f);
  floating->SetUseGravity(true);
  PhysicsStep(50);
  EXPECT_NEAR(floating->velocity().y, -20.0f, 1e-3f);
}

TEST_F(BodyTest, DragSlowsByTheStepFactor) {
  Physics::SetGravity(Vector3::zero());
  Rigidbody* b = Crate(Vector3::zero());
  b->SetDrag(5);
  b->SetVelocity({10, 0, 0});
  PhysicsStep(10);
  // Drag divides the velocity by 1 + 5 * 0.02 = 1.1 per step, so ten steps leave 10 / 1.1^10,
  // about 3.86. A continuous decay would give about 3.68, well outside the tolerance.
  EXPECT_NEAR(b->velocity().x, 10.0f / std::pow(1.0f + 5 * 0.02f, 10.0f), 1e-3f);
}

TEST_F(BodyTest, FrozenRotationKeepsABoxUprightWhenPushed) {
  // The free pass is the control: it proves that the same push does tip the pole, so the upright
  // result comes from the constraint.
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    Ground();
    BoxCollider* pole = Box("pole", {0, 1.0f, 0}, {0.4f, 2, 0.4f});
    Rigidbody* body = pole->gameObject()->AddComponent<Rigidbody>();
    if (frozen) body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    PhysicsStep(10);
    // A kinematic block sweeps into the top of the pole.
    BoxCollider* pusher = Box("pusher", {-1.0f, 1.8f, 0}, {0.4f, 0.4f, 1});
    Rigidbody* p = Kinematic(pusher->gameObject());
    for (int i = 0; i < 40; ++i) {
      // A move takes effect at the next step, so the target is computed afresh from the current
      // position. The faces start 0.6 apart, so contact comes after about 12 of the 40 steps, and
      // the block travels 2 units in total.
      p->MovePosition(pusher->transform()->position() + Vector3(0.05f, 0, 0));
      PhysicsStep();
    }
    const float tilt = Vector3::Angle(pole->transform()->up(), Vector3::up());
    if (frozen) {
      EXPECT_LT(tilt, 0.01f);
      EXPECT_GT(pole->transform()->position().x, 0.3f);  // pushed along, still standing
      EXPECT_EQ(body->angularVelocity(), Vector3::zero());
    } else {
      EXPECT_GT(tilt, 20.0f);
    }
    // The ground goes too, since the next pass builds its own under the same name.
    DestroyImmediate(pole->gameObject());
    DestroyImmediate(pusher->gameObject());
    DestroyImmediate(GameObject::Find("ground"));
  }
}

TEST_F(BodyTest, WalkingFigureWithFrozenRotationStaysUpright) {
  Ground();
  auto* figure = Object("figure", {0, 1.0f, 0})->AddComponent<CapsuleCollider>();
  Rigidbody* body = figure->gameObject()->AddComponent<Rigidbody>();
  body->SetConstraints(RigidbodyConstraints::FreezeRotation);
  body->SetAngularVelocity({3, 0, 3});  // frozen axes read zero
  EXPECT_EQ(body->angularVelocity(), Vector3::zero());
  for (int i = 0; i < 100; ++i) {
    // The y part is passed through so gravity and ground contact still decide it; writing 0 would
    // cancel the fall on every step.
    body->SetVelocity({4, body->velocity().y, 2});
    PhysicsStep();
  }
  EXPECT_LT(Vector3::Angle(figure->transform()->up(), Vector3::up()), 0.01f);
  EXPECT_NEAR(figure->transform()->position().y, 1.0f, 0.05f);
  // 100 steps at 4 m/s would cover 8 units; the lower bound leaves room for what ground contact
  // takes away.
  EXPECT_GT(figure->transform()->position().x, 7.0f);
}

TEST_F(BodyTest, FrozenPositionAxesDoNotMove) {
  Rigidbody* b = Crate({0, 5, 0});
  b->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ);
  b->SetVelocity({1, 3, 3});
  // Frozen parts are removed as the velocity is set, not at the next step: (1, 3, 3) reads back as
  // (1, 0, 0).
  EXPECT_EQ(b->velocity(), Vector3(1, 0, 0));
  b->AddForce({0, 50, 50}, ForceMode::Impulse);
  PhysicsStep(50);
  EXPECT_NEAR(b->position().x, 1.0f, 1e-3f);
  // Gravity acts along y as well, so this covers both the impulse and the pull downward.
  EXPECT_FLOAT_EQ(b->position().y, 5);
  EXPECT_FLOAT_EQ(b->position().z, 0);
  EXPECT_TRUE(HasConstraint(b->constraints(), RigidbodyConstraints::FreezePositionY));
  // FreezePosition combines the three position axes, and the check needs all of them. With Y and Z
  // set but X free, it is false.
  EXPECT_FALSE(HasConstraint(b->constraints(), RigidbodyConstraints::FreezePosition));
}

TEST_F(BodyTest, DynamicBodiesComeToRestOnTheGround) {
  struct Row {
    const char* name;
    bool meshGround;
  };
  for (const Row& row : {Row{"box ground", false}, Row{"mesh ground", true}}) {
    SCOPED_TRACE(row.name);
    GameObject* ground = Object("ground", Vector3::zero());
    if (row.meshGround) {
      // Four corners in the plane y = 0 make two triangles that share the edge from 1 to 2 and are
      // wound the same way, so both face up.
      ground->AddComponent<MeshCollider>()->SetMesh({{-20, 0, -20}, {20, 0, -20}, {-20, 0, 20}, {20, 0, 20}},
                                                    {0, 2, 1, 1, 2, 3});
    } else {
      auto* b = ground->AddComponent<BoxCollider>();
      b->SetSize({40, 1, 40});
      // With a height of 1, this centre puts the top of the box at y = 0, level with the mesh, so
      // both rows expect the same resting height.
      b->SetCenter({0, -0.5f, 0});
    }
    Rigidbody* crate = Crate({0, 2, 0});
    ContactLog* l = Listen(crate->gameObject());
    // The crate falls 1.5 units in about 0.55 s, which leaves well over a second of these 2 s for
    // it to settle.
    PhysicsStep(100);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
    EXPECT_LT(crate->velocity().magnitude(), 0.05f);
    EXPECT_EQ(l->collisions.size(), 1u);  // one enter, no flicker while resting
    DestroyImmediate(crate->gameObject());
    DestroyImmediate(ground);
  }
}

TEST_F(BodyTest, ChildColliderOffsetsShapeTheBody) {
  Ground();
  GameObject* root = Object("root", {0, 3, 0});
  Rigidbody* body = root->AddComponent<Rigidbody>();
  // The body rests on a single ball below its origin, so without this it could roll over and the
  // height check would mean nothing.
  body->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Object("foot", {0, 2, 0}, root->transform())->AddComponent<SphereCollider>()->SetRadius(0.5f);
  PhysicsStep(100);
  // The foot (one below the root, radius 0.5) stands on the ground.
  EXPECT_NEAR(root->transform()->position().y, 1.5f, 0.05f);
}

TEST_F(BodyTest, LayerRulesApplyToEachColliderOfABody) {
  // Feet on a layer that ignores the floor, head on one that does not: the feet
  // sink through and the head rests on the floor.
  Physics::IgnoreLayerCollision(8, 10);
  Ground();
  GameObject::Find("ground")->SetLayer(10);
  GameObject* root = Object("root", {0, 3, 0});
  Rigidbody* body = root->AddComponent<Rigidbody>();
  body->SetConstraints(RigidbodyConstraints::FreezeRotation);
  GameObject* feet = Object("feet", {0, 2, 0}, root->transform());
  feet->SetLayer(8);
  feet->AddComponent<BoxCollider>();
  GameObject* head = Object("head", {0, 4, 0}, root->transform());
  head->SetLayer(9);
  head->AddComponent<SphereCollider>()->SetRadius(0.5f);
  ContactLog* feetLog = Listen(feet);
  ContactLog* headLog = Listen(head);
  PhysicsStep(150);
  // The head's centre is one unit above the root and its radius is 0.5. Resting on y = 0 puts that
  // centre at 0.5 and the root at -0.5, with the feet below the floor's surface.
  EXPECT_NEAR(root->transform()->position().y, -0.5f, 0.05f);
  EXPECT_TRUE(feetLog->collisions.empty());
  EXPECT_EQ(headLog->collisions.size(), 1u);
}

TEST_F(BodyTest, MovingTheTransformTeleportsADynamicBody) {
  Physics::SetGravity(Vector3::zero());
  Rigidbody* b = Crate(Vector3::zero());
  b->SetVelocity({1, 0, 0});
  PhysicsStep();
  // Written through the transform rather than the body; the next step picks it up. x goes back to
  // 0 here, so one more step at 1 m/s gives 0.02, not 0.04.
  b->transform()->SetPosition({0, 0, 10});
  PhysicsStep();
  EXPECT_NEAR(b->position().z, 10.0f, 1e-4f);
  EXPECT_NEAR(b->position().x, 0.02f, 1e-4f);  // velocity kept
  // Setting the position through the body behaves the same way: 5 plus one step of 0.02.
  b->SetPosition({5, 5, 5});
  PhysicsStep();
  EXPECT_NEAR(b->position().x, 5.02f, 1e-4f);
}

TEST_F(BodyTest, KinematicMovePositionArrivesAtTheNextStepWithVelocity) {
  Rigidbody* b = Crate(Vector3::zero());
  b->SetIsKinematic(true);
  // Stores a target only. The position stays put until the step, which moves the body there
  // exactly and derives its velocity from the distance: 0.1 / 0.02 = 5 m/s.
  b->MovePosition({0.1f, 0, 0});
  b->MoveRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(b->position(), Vector3::zero());
  PhysicsStep();
  EXPECT_EQ(b->position(), Vector3(0.1f, 0, 0));
  EXPECT_EQ(b->rotation(), Quaternion::Euler(0, 90, 0));
  EXPECT_NEAR(b->velocity().x, 0.1f / 0.02f, 1e-3f);
  PhysicsStep();
  // No new target was given, so the velocity falls back to zero instead of carrying the body on.
  EXPECT_NEAR(b->velocity().x, 0.0f, 1e-3f);
}

TEST_F(BodyTest, VelocitySurvivesLeavingAndReenteringTheWorld) {
  Physics::SetGravity(Vector3::zero());
  Rigidbody* b = Crate(Vector3::zero());
  b->SetVelocity({2, 0, 0});
  b->gameObject()->SetActive(false);
  // The velocity can still be read while the object is inactive, so it does not depend on the body
  // being in the world.
  EXPECT_EQ(b->velocity(), Vector3(2, 0, 0));
  b->AddForce({0, 0, 3}, ForceMode::VelocityChange);  // instant kinds still count while away
  b->gameObject()->SetActive(true);
  PhysicsStep();
  EXPECT_EQ(b->velocity(), Vector3(2, 0, 3));
}

TEST_F(BodyTest, DisabledBodyLeavesItsCollidersStatic) {
  Rigidbody* b = Crate({0, 5, 0});
  // Disabling detaches the collider as well: it no longer names this body, and gravity has no
  // effect on it. Enabling restores the link and the fall.
  b->SetEnabled(false);
  EXPECT_EQ(b->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  PhysicsStep(10);
  EXPECT_FLOAT_EQ(b->position().y, 5);
  b->SetEnabled(true);
  EXPECT_EQ(b->GetComponent<BoxCollider>()->attachedRigidbody(), b);
  PhysicsStep(10);
  EXPECT_LT(b->position().y, 4.9f);
}

TEST_F(BodyTest, SameSceneGivesTheSameResultEveryRun) {
  // A tumbling pile of crates and balls, with trigger messages on the way.
  auto run = [this] {
    Ground();
    BoxCollider* zone = Box("zone", {0, 1, 0}, {3, 2, 3}, true);
    Listen(zone->gameObject());
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
      // Small, uneven offsets and tilts make the pile topple and collide instead of stacking
      // neatly. Even indices are balls and odd ones crates, and the index in the name keeps their
      // log entries apart.
      const Vector3 at(0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 4));
      Rigidbody* b = i % 2 ? Crate(at, "crate" + std::to_string(i))
                           : Sphere("ball" + std::to_string(i), at)->gameObject()->AddComponent<Rigidbody>();
      b->transform()->SetRotation(Quaternion::Euler(10.0f * i, 7.0f * i, 0));
      bodies.push_back(b);
    }
    PhysicsStep(120);
    std::vector<float> state;
    for (Rigidbody* b : bodies) {
      const Vector3 p = b->position();
      const Quaternion q = b->rotation();
      // Position and rotation give seven floats per body, 84 for the twelve.
      state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return std::make_pair(state, log);
  };
  const auto first = run();
  // Rebuilds the fixture so the second run starts from a new scene. The log is cleared as well, or
  // it could still hold the first run's entries and the comparison would fail.
  TearDown();
  SetUp();
  log.clear();
  const auto second = run();
  EXPECT_EQ(first.first, second.first);  // bit for bit
  EXPECT_EQ(first.second, second.second);
  // Two empty logs would also be equal; this makes sure that messages were compared.
  EXPECT_FALSE(first.second.empty());
}

TEST_F(BodyTest, StaticCollidersAreOnlySyncedWhenTheyMove) {
  std::vector<BoxCollider*> walls;
  // Spaced 3 units apart, so the unit boxes do not touch.
  for (int i = 0; i < 50; ++i) walls.push_back(Box("wall", Vector3(i * 3.0f, 0, 0)));
  PhysicsStep();
  EXPECT_EQ(physics().stats().colliders, 50);
  EXPECT_EQ(physics().stats().collidersSynced, 50);  // all new
  PhysicsStep();
  EXPECT_EQ(physics().stats().collidersSynced, 0);
  // Wall 7 already stands at x = 21, so this only lifts it by 1. A moved transform and a changed
  // size are two separate reasons to sync, and together they give the count of 2.
  walls[7]->transform()->SetPosition(Vector3(21, 1, 0));
  walls[9]->SetSize({2, 2, 2});
  PhysicsStep();
  EXPECT_EQ(physics().stats().collidersSynced, 2);
  // The counter covers the latest step alone, and a synced change is not sent again.
  PhysicsStep();
  EXPECT_EQ(physics().stats().collidersSynced, 0);
}

TEST_F(BodyTest, ASecondBodyOnOneObjectIsRefused) {
  Rigidbody* first = Crate(Vector3::zero());
  // Capture starts before the second component is added, because the message is logged during that
  // call.
  Log::BeginCapture();
  auto* second = first->gameObject()->AddComponent<Rigidbody>();
  EXPECT_TRUE(Log::CapturedContains("more than one Rigidbody"));
  Log::EndCapture();
  EXPECT_EQ(physics().stats().bodies, 1);
  PhysicsStep(5);
  // The refused component still exists but has no body of its own. Destroying it must leave the
  // first body in place, which the count and the continued fall confirm.
  DestroyImmediate(second);
  EXPECT_EQ(physics().stats().bodies, 1);
  EXPECT_LT(first->position().y, 0);
}

}  // namespace
}  // namespace fl::test

// Ray and sphere queries, bounds, and what queries see between steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace fl::test {
namespace {

// Checks ray casts, sphere overlaps and collider bounds against expected values small enough to
// work out by hand. Objects are built through the fixture helpers and queried straight away; a
// physics step is run only where the test is about what a step changes. Table tests build one
// object per row through a function, query it and destroy it at once, because rows reuse the same
// position. Overlap results are compared as ordered lists of names, so the order in which a test
// creates its colliders is part of what it expects.
class QueryTest : public PhysicsFixture {};

// The tolerance applies to each axis by itself, not to the length of the difference. A failure is
// reported at these lines, so the label and the caller's SCOPED_TRACE are what tell which row and
// which vector went wrong.
void ExpectNear(Vector3 got, Vector3 want, float tolerance, const char* what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Keeps order and repeats, so comparing the result also catches a collider listed twice or out of
// turn. Each pointer is dereferenced: pass only the filled part of a buffer.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (Collider* c : cs) out.push_back(c->gameObject()->name());
  return out;
}

// A flat square of 2 * half side lengths at height y, split into n * n quads.
std::shared_ptr<const CollisionMesh> Grid(float half, int n, float y = 0) {
  // Vertices go row by row along x, n + 1 to a row, so vertex (i, j) has index j * (n + 1) + i.
  // Grid(10, 4) gives 25 vertices 5 apart and 32 triangles.
  auto m = std::make_shared<CollisionMesh>();
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m->vertices.push_back({-half + 2 * half * i / n, y, -half + 2 * half * j / n});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // The corners of one quad: a and b on row j, c and d on the next row. With n = 4, i = 2, j =
      // 1 they are 7, 8, 12 and 13.
      uint32_t a = static_cast<uint32_t>(j * (n + 1) + i), b = a + 1, c = a + static_cast<uint32_t>(n + 1), d = c + 1;
      // Both triangles share the diagonal b-c and are wound so that the cross product of their
      // edges points to +y. Changing the order would turn the surface upside down.
      m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

TEST_F(QueryTest, RaycastReportsDistancePointAndNormalOfEachShape) {
  // Used twice: to turn the box and, in the same row, to work out the normal expected from it.
  const Quaternion tilt = Quaternion::Euler(30, 0, 0);
  struct Row {
    const char* name;
    std::function<Collider*(GameObject*)> build;
    Vector3 origin, direction;
    // In world units even when the direction is not of unit length: the tilted box row uses a
    // direction of length 2 and still expects the plain distance.
    float distance;
    Vector3 point, normal;
  };
  const Row rows[] = {
      {"box",
       [](GameObject* g) {
         auto* c = g->AddComponent<BoxCollider>();
         c->SetSize({2, 2, 2});
         return c;
       },
       {-5, 0, 0},
       {1, 0, 0},
       4,
       {-1, 0, 0},
       {-1, 0, 0}},
      {"tilted box",
       [tilt](GameObject* g) {
         // The top face lies 1 from the centre along its own normal, so the y axis crosses it at 1
         // / cos 30 = 1.155. From y = 5 that leaves a distance of 3.845.
         g->transform()->SetRotation(tilt);
         auto* c = g->AddComponent<BoxCollider>();
         c->SetSize({2, 2, 2});
         return c;
       },
       {0, 5, 0},
       {0, -2, 0},
       5 - 1 / std::cos(30 * Mathf::Deg2Rad),
       {0, 1 / std::cos(30 * Mathf::Deg2Rad), 0},
       tilt * Vector3::up()},
      {"box scaled by its transform",
       [](GameObject* g) {
         // The size is left at its default, so the expected 4 needs a default width of 1: scaled
         // by 2, the near face is at x = -1, and 5 - 1 = 4.
         g->transform()->SetLocalScale({2, 1, 1});
         return g->AddComponent<BoxCollider>();
       },
       {-5, 0, 0},
       {1, 0, 0},
       4,
       {-1, 0, 0},
       {-1, 0, 0}},
      {"sphere with centre offset",
       [](GameObject* g) {
         // The offset puts the centre at z = 3, so the near surface is at z = 2, which is 7 away
         // from z = -5.
         auto* c = g->AddComponent<SphereCollider>();
         c->SetRadius(1);
         c->SetCenter({0, 0, 3});
         return c;
       },
       {0, 0, -5},
       {0, 0, 1},
       7,
       {0, 0, 2},
       {0, 0, -1}},
      {"upright capsule from above",
       [](GameObject* g) {
         // The height includes the round caps: 3 puts the top at 1.5 and the hit at 5 - 1.5 = 3.5.
         // If the caps came on top of the height, the distance would be 3.
         auto* c = g->AddComponent<CapsuleCollider>();
         c->SetRadius(0.5f);
         c->SetHeight(3);
         return c;
       },
       {0, 5, 0},
       {0, -1, 0},
       3.5f,
       {0, 1.5f, 0},
       {0, 1, 0}},
      {"capsule along x from the side",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->SetRadius(0.5f);
         c->SetHeight(3);
         // Direction 0 lays the long axis along x, so the ray meets the tip of a cap at 1.5. Left
         // upright, it would meet the side at 0.5.
         c->SetDirection(0);
         return c;
       },
       {5, 0, 0},
       {-1, 0, 0},
       3.5f,
       {1.5f, 0, 0},
       {1, 0, 0}},
      {"mesh ground",
       [](GameObject* g) {
         auto* c = g->AddComponent<MeshCollider>();
         // The quads are 5 wide, and (1, 2) falls inside a triangle, away from edges and the
         // shared diagonal, so this row tests a plain face hit.
         c->SetMesh(Grid(10, 4));
         return c;
       },
       {1, 3, 2},
       {0, -1, 0},
       3,
       {1, 0, 2},
       {0, 1, 0}},
      {"mesh ground seen from below faces the ray",
       [](GameObject* g) {
         auto* c = g->AddComponent<MeshCollider>();
         // The same upward-wound triangles as in the row above. The hit must still count from
         // behind, with the normal turned to the side the ray comes from.
         c->SetMesh(Grid(10, 4));
         return c;
       },
       {1, -3, 2},
       {0, 1, 0},
       3,
       {1, 0, 2},
       {0, -1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GameObject* g = Object(row.name, Vector3::zero());
    Collider* c = row.build(g);
    RaycastHit hit;
    // Asserted rather than expected, since the checks below read fields that mean something only
    // after a hit.
    ASSERT_TRUE(Physics::Raycast(row.origin, row.direction, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, c);
    EXPECT_EQ(hit.transform, g->transform());
    // No row adds a Rigidbody, so the hit must not name one.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, row.distance, 2e-3f);
    ExpectNear(hit.point, row.point, 2e-3f, "point");
    ExpectNear(hit.normal, row.normal, 2e-3f, "normal");
    // Every row builds at the origin, so a leftover shape could take the next row's ray.
    DestroyImmediate(g);
  }
}

TEST_F(QueryTest, RayStartingInsideAColliderSkipsIt) {
  const std::pair<const char*, std::function<void(GameObject*)>> shapes[] = {
      {"box",
       [](GameObject* g) {
         g->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
       }},
      {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(1); }},
      {"capsule", [](GameObject* g) { g->AddComponent<CapsuleCollider>()->SetDirection(0); }},
  };
  // Its near face is at x = 4. A ray from x = 0.2 that ignores the shape around it travels 3.8.
  BoxCollider* behind = Box("behind", Vector3(5, 0, 0), Vector3(2, 2, 2));
  for (const auto& [name, build] : shapes) {
    SCOPED_TRACE(name);
    GameObject* around = Object(name, Vector3::zero());
    build(around);
    RaycastHit hit;
    // The start is a little off the centre, but still inside each of the three shapes.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.2f, 0.1f, 0), Vector3::right(), 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, behind);
    EXPECT_NEAR(hit.distance, 3.8f, 1e-3f);
    // The list form must leave out the surrounding shape as well, not just rank it behind the
    // other hit.
    auto all = Physics::RaycastAll(Vector3(0.2f, 0.1f, 0), Vector3::right(), 100, Physics::AllLayers);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider, behind);
    // From outside the same collider is hit.
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3::right(), 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject(), around);
    DestroyImmediate(around);
  }
}

TEST_F(QueryTest, RaycastHonoursMaskDistanceAndSkipsWhatIsOutOfTheWorld) {
  enum class Change { None, MaskedOut, Disabled, Inactive, IgnoreRaycastLayer, TooShort, BodyDisabledStillHit };
  struct Row {
    const char* name;
    Change change;
    const char* expected;  // name of the collider hit, or nullptr
  };
  const Row rows[] = {
      {"nothing changed", Change::None, "front"},
      {"front layer masked out", Change::MaskedOut, "back"},
      {"front collider disabled", Change::Disabled, "back"},
      {"front object inactive", Change::Inactive, "back"},
      {"front on the Ignore Raycast layer, default mask", Change::IgnoreRaycastLayer, "back"},
      {"ray too short for either", Change::TooShort, nullptr},
      {"front body disabled: collider still there", Change::BodyDisabledStillHit, "front"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BoxCollider* front = Box("front", Vector3(2, 0, 0));
    // A layer of its own lets one mask bit remove the front box while the back one stays visible.
    front->gameObject()->SetLayer(8);
    Box("back", Vector3(6, 0, 0));
    uint32_t mask = Physics::DefaultRaycastLayers;
    float maxDistance = 100;
    switch (row.change) {
      case Change::None:
        break;
      case Change::MaskedOut:
        // Every layer except 8, the one given to the front box above.
        mask = ~(1u << 8);
        break;
      case Change::Disabled:
        front->SetEnabled(false);
        break;
      case Change::Inactive:
        front->gameObject()->SetActive(false);
        break;
      case Change::IgnoreRaycastLayer:
        // The mask stays at the default here, so it is the default itself that has to exclude
        // layer 2.
        front->gameObject()->SetLayer(2);
        break;
      case Change::TooShort:
        // The front box's near face is at 2 - 0.5 = 1.5, so the ray ends 0.1 short of it.
        maxDistance = 1.4f;
        break;
      case Change::BodyDisabledStillHit:
        // Adds a body and disables only that. The collider stays enabled, so the ray must still
        // stop at it.
        Kinematic(front->gameObject())->SetEnabled(false);
        break;
    }
    RaycastHit hit;
    const bool got = Physics::Raycast(Vector3::zero(), Vector3::right(), maxDistance, mask, hit);
    EXPECT_EQ(got, row.expected != nullptr);
    // Both conditions are needed: when the outcome is wrong, the check above has already failed,
    // and reading the collider or a null name would crash the test.
    if (got && row.expected) {
      EXPECT_EQ(hit.collider->gameObject()->name(), row.expected);
    }
    // The overload without a hit record must give the same answer for every row.
    EXPECT_EQ(Physics::Raycast(Vector3::zero(), Vector3::right(), maxDistance, mask), got);
    DestroyImmediate(front->gameObject());
    // The back box was not kept in a variable, so it is found by name. That works because each row
    // removes its own before the next one makes another.
    DestroyImmediate(GameObject::Find("back"));
  }
}

TEST_F(QueryTest, DegenerateRaysHitNothing) {
  Box("box", Vector3(2, 0, 0));
  RaycastHit hit;
  // The box is in the way, so these two misses come from the zero direction and the negative
  // length alone. The unlimited ray below proves it can be hit.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero(), 10, Physics::AllLayers, hit));
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::right(), -1, Physics::AllLayers, hit));
  EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::right(), hit));  // unlimited length
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(QueryTest, RaycastAllReportsEveryColliderOnceNearestFirst) {
  // Created out of distance order, so a result in creation order would fail.
  Box("far", Vector3(9, 0, 0));
  Box("near", Vector3(3, 0, 0));
  // A body with two parts on the ray: each part is its own hit.
  GameObject* cart = Object("cart", Vector3(6, 0, 0));
  Kinematic(cart);
  cart->AddComponent<BoxCollider>();
  // The position is in world space despite the parent: the near side of a sphere of radius 0.5 is
  // at 7.2 - 0.5 = 6.7.
  Object("cartTail", Vector3(7.2f, 0, 0), cart->transform())->AddComponent<SphereCollider>();
  Box("aside", Vector3(5, 3, 0));
  // The ground lies half a unit below the ray and parallel to it, so it must not appear in the
  // first list.
  auto* ground = Object("ground", Vector3(0, -0.5f, 0))->AddComponent<MeshCollider>();
  ground->SetMesh(Grid(20, 10));

  auto hits = Physics::RaycastAll(Vector3::zero(), Vector3::right(), 50, Physics::AllLayers);
  std::vector<std::string> names;
  std::vector<float> distances;
  for (auto& h : hits) {
    names.push_back(h.collider->gameObject()->name());
    distances.push_back(h.distance);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"near", "cart", "cartTail", "far"}));
  ASSERT_EQ(distances.size(), 4u);
  EXPECT_NEAR(distances[0], 2.5f, 1e-3f);
  EXPECT_NEAR(distances[1], 5.5f, 1e-3f);
  EXPECT_NEAR(distances[2], 6.7f, 1e-3f);
  EXPECT_NEAR(distances[3], 8.5f, 1e-3f);
  EXPECT_EQ(hits[1].rigidbody, cart->GetComponent<Rigidbody>());
  // The tail has no body of its own; the hit reports the one on its parent.
  EXPECT_EQ(hits[2].rigidbody, cart->GetComponent<Rigidbody>());

  // Straight down through the ground grid, crossing triangle edges: one hit.
  auto down = Physics::RaycastAll(Vector3(0, 5, 0), Vector3::down(), 50, Physics::AllLayers);
  // The quads are 4 wide, so the ray lands exactly on the vertex at (0, 0), where six triangles
  // meet. They still make a single hit.
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].collider, ground);
}

TEST_F(QueryTest, OverlapSphereFindsEachColliderOnceTriggersIncluded) {
  auto* ground = Object("ground", Vector3::zero())->AddComponent<MeshCollider>();
  ground->SetMesh(Grid(10, 20));  // many small triangles under the sphere
  Box("crate", Vector3(0.5f, 0.5f, 0));
  // A trigger, yet it is expected in the result without asking for triggers.
  Sphere("coin", Vector3(-0.5f, 0.5f, 0), 0.25f, true);
  GameObject* tank = Object("tank", Vector3(0, 0.5f, 0.8f));
  Kinematic(tank);
  tank->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  Object("turret", Vector3(0, 1.0f, 0.8f), tank->transform())->AddComponent<SphereCollider>()->SetRadius(0.2f);
  Box("faraway", Vector3(5, 0.5f, 0));
  // Placed where it would overlap the sphere, so only being disabled keeps it out.
  BoxCollider* off = Box("off", Vector3(0, 0.5f, -0.5f));
  off->SetEnabled(false);

  // This is creation order, not distance order.
  const std::vector<std::string> expected = {"ground", "crate", "coin", "tank", "turret"};
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0.5f, 0), 1.0f)), expected);
  EXPECT_TRUE(Physics::CheckSphere(Vector3(0, 0.5f, 0), 1.0f));
  EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 10, 0), 1.0f));

  // The buffer form writes what fits, in the same order, without allocating.
  std::array<Collider*, 3> small{};
  // Five colliders match but 3 is returned: the count is what was written, not what was found. A
  // count equal to the buffer size therefore doesn't tell whether more were there.
  ASSERT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0, 0.5f, 0), 1.0f, small), 3);
  EXPECT_EQ(Names({small.begin(), small.end()}), (std::vector<std::string>{"ground", "crate", "coin"}));
  std::array<Collider*, 16> large{};
  const int n = Physics::OverlapSphere(Vector3(0, 0.5f, 0), 1.0f, large);
  // Only the first n slots are passed on; the rest are still null and Names would dereference
  // them.
  EXPECT_EQ(Names({large.begin(), large.begin() + n}), expected);
}

TEST_F(QueryTest, OverlapSphereHonoursTheMaskPerCollider) {
  GameObject* tank = Object("tank", Vector3::zero());
  Kinematic(tank);
  tank->AddComponent<BoxCollider>();
  GameObject* turret = Object("turret", Vector3(0, 0.6f, 0), tank->transform());
  // The turret shares the tank's body but not its layer, so filtering by the body's object would
  // give the wrong answer in both of the queries below.
  turret->SetLayer(9);
  turret->AddComponent<SphereCollider>()->SetRadius(0.2f);
  Box("crate", Vector3(0.8f, 0, 0))->gameObject()->SetLayer(8);

  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero(), 1.5f, 1u << 9)), std::vector<std::string>{"turret"});
  // Bit 0 is the layer of the tank, which was never given another one; bit 8 is the crate's.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero(), 1.5f, (1u << 8) | 1u)),
            (std::vector<std::string>{"tank", "crate"}));
  EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero(), 1.5f, 1u << 12).empty());
  EXPECT_FALSE(Physics::CheckSphere(Vector3::zero(), 1.5f, 1u << 12));
}

TEST_F(QueryTest, QueriesSeeChangesMadeSinceTheLastStep) {
  BoxCollider* box = Box("box", Vector3(10, 0, 0));
  PhysicsStep();
  // With the box at x = 10, its near face at 9.5 is out of reach of a ray of length 5. After the
  // move below it is at 2.5, and no step runs in between.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::right(), 5));
  box->transform()->SetPosition(Vector3(3, 0, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::right(), hit, 5));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

  // Moving a parent moves the collider below it.
  GameObject* holder = Object("holder", Vector3(0, 0, 20));
  BoxCollider* held = Box("held", Vector3(0, 0, 20));
  held->transform()->SetParent(holder->transform());
  // Parenting must leave the box where it was in the world. Had it kept its position as a local
  // one, it would now be at z = 40.
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, 20), 0.1f).size() == 1);
  holder->transform()->SetPosition(Vector3(0, 0, -20));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, -20), 0.1f)), std::vector<std::string>{"held"});
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, 20), 0.1f).empty());

  // A collider made this frame, and a size changed this frame.
  SphereCollider* fresh = Sphere("fresh", Vector3(0, 10, 0), 0.5f);
  // The query sphere reaches down to x = 1.0 and the collider only up to 0.5. Radius 1.2 closes
  // the gap, and halving the scale brings the radius to 0.6, opening it again.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(1.5f, 10, 0), 0.5f)), std::vector<std::string>{});
  fresh->SetRadius(1.2f);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(1.5f, 10, 0), 0.5f)), std::vector<std::string>{"fresh"});
  fresh->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(1.5f, 10, 0), 0.5f)), std::vector<std::string>{});
}

// Sphere queries look colliders up by where they were last filed; these check
// that filing follows every way a collider can move, leave or come back.
TEST_F(QueryTest, SphereQueriesFollowMovesAndNeverReturnRemovedColliders) {
  // A row of crates 10 m apart, so each sits in cells of its own.
  std::vector<BoxCollider*> crates;
  for (int i = 0; i < 8; ++i) crates.push_back(Box("crate" + std::to_string(i), Vector3(10.0f * i, 0, 0)));
  PhysicsStep();
  // Asks around one point on the x axis. Radius 1 is far less than the 10 m spacing, so a crate in
  // its own place is the only one that can answer.
  auto at = [](float x) { return Names(Physics::OverlapSphere(Vector3(x, 0, 0), 1.0f)); };
  ASSERT_EQ(at(30), std::vector<std::string>{"crate3"});

  // Moved this frame, with no step in between: found at once where it went, by
  // itself and through a moved parent, and no longer where it was.
  crates[3]->transform()->SetPosition(Vector3(-40, 0, 0));
  EXPECT_EQ(at(-40), std::vector<std::string>{"crate3"});
  EXPECT_TRUE(at(30).empty());
  GameObject* cart = Object("cart", Vector3(50, 0, 0));
  // The cart stands exactly where crate 5 is, so moving the cart to z = 100 takes the crate to the
  // cart's new position.
  crates[5]->transform()->SetParent(cart->transform());
  cart->transform()->SetPosition(Vector3(50, 0, 100));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(50, 0, 100), 1.0f)), std::vector<std::string>{"crate5"});
  EXPECT_TRUE(at(50).empty());
  // Just over a cell border and back.
  crates[6]->transform()->SetPosition(Vector3(64.2f, 0, 0));
  EXPECT_EQ(at(64.2f), std::vector<std::string>{"crate6"});
  crates[6]->transform()->SetPosition(Vector3(60, 0, 0));
  EXPECT_EQ(at(60), std::vector<std::string>{"crate6"});

  // Moved and then destroyed before any query looked: never reported, at
  // either place.
  BoxCollider* brief = Box("brief", Vector3(-70, 0, 0));
  // This query makes sure the collider was known at -70 before it moves, so the old place really
  // has something to forget.
  EXPECT_EQ(at(-70), std::vector<std::string>{"brief"});
  brief->transform()->SetPosition(Vector3(-80, 0, 0));
  // Syncs the move before the object is destroyed, so that removal happens from the new place
  // rather than with the move still pending.
  Physics::SyncTransforms();
  DestroyImmediate(brief->gameObject());
  EXPECT_TRUE(at(-80).empty());
  EXPECT_TRUE(at(-70).empty());

  // Disabled, destroyed, deactivated: gone from queries straight away.
  crates[0]->SetEnabled(false);
  DestroyImmediate(crates[1]->gameObject());
  crates[2]->gameObject()->SetActive(false);
  EXPECT_TRUE(at(0).empty());
  EXPECT_TRUE(at(10).empty());
  EXPECT_TRUE(at(20).empty());
  Destroy(crates[4]->gameObject());
  // Destroy, unlike DestroyImmediate above, is given a frame to take effect before the check.
  PhysicsStep();
  EXPECT_TRUE(at(40).empty());
  // Their places are reused by colliders made later, which answer for themselves only.
  Box("late", Vector3(10, 0, 0));
  // Crate 1 was destroyed at this spot, so a stale entry would show up here beside the new box.
  EXPECT_EQ(at(10), std::vector<std::string>{"late"});
  crates[0]->SetEnabled(true);
  EXPECT_EQ(at(0), std::vector<std::string>{"crate0"});
  // Enabled again, it counts as registered last.
  const std::vector<std::string> all = {"crate3", "crate5", "crate6", "crate7", "late", "crate0"};
  // Wide enough for all of them: the farthest, crate 5 at (50, 0, 100), is about 112 away.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, 0), 500.0f)), all);

  // A collider whose body goes away stays findable as a static one.
  GameObject* tank = Object("tank", Vector3(0, 0, -30));
  Rigidbody* body = Kinematic(tank);
  tank->AddComponent<SphereCollider>();
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, -30), 1.0f)), std::vector<std::string>{"tank"});
  // Destroys the body component only; the object and its collider live on.
  DestroyImmediate(body);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, -30), 1.0f)), std::vector<std::string>{"tank"});
}

TEST_F(QueryTest, SphereQueriesFindFallingBodiesWhereTheStepLeftThem) {
  GameObject* ball = Object("ball", Vector3(0, 20, 0));
  // Not kinematic, so here the simulation moves the transform, not the test.
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
  PhysicsStep();
  // The query is centred on the transform with a radius of only 0.1, so the place the collider is
  // looked up by must agree with the transform after the step.
  ASSERT_EQ(Names(Physics::OverlapSphere(ball->transform()->position(), 0.1f)), std::vector<std::string>{"ball"});
  PhysicsStep(50);  // a second of falling: 5 m and more below where it started
  const Vector3 now = ball->transform()->position();
  // Makes the last check meaningful: after falling more than 5 m, a ball of radius 0.5 can't still
  // reach the query sphere at its starting point.
  ASSERT_LT(now.y, 15.0f);
  EXPECT_EQ(Names(Physics::OverlapSphere(now, 0.1f)), std::vector<std::string>{"ball"});
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 20, 0), 0.1f).empty());
}

TEST_F(QueryTest, BoundsFollowShapeCentreAndScale) {
  struct Row {
    const char* name;
    std::function<Collider*(GameObject*)> build;
    Vector3 center, extents;
  };
  const Row rows[] = {
      {"box with centre and scale",
       [](GameObject* g) {
         // Scale applies to size and centre alike: sizes 2, 4, 6 become 2, 2, 12, so the half
         // sizes are 1, 1, 6, and the centre is at 10 + 1 * 1 = 11.
         g->transform()->SetLocalScale({1, 0.5f, 2});
         auto* c = g->AddComponent<BoxCollider>();
         c->SetSize({2, 4, 6});
         c->SetCenter({1, 0, 0});
         return c;
       },
       {11, 0, 0},
       {1, 1, 6}},
      {"box turned a quarter about y",
       [](GameObject* g) {
         // The quarter turn swaps x and z: half sizes 1, 0.5, 2 become 2, 0.5, 1 along the world
         // axes.
         g->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
         auto* c = g->AddComponent<BoxCollider>();
         c->SetSize({2, 1, 4});
         return c;
       },
       {10, 0, 0},
       {2, 0.5f, 1}},
      {"sphere grows with its largest axis",
       [](GameObject* g) {
         // A sphere stays round under uneven scale: the largest factor, 3, sets the radius on
         // every axis.
         g->transform()->SetLocalScale({1, 3, 1});
         auto* c = g->AddComponent<SphereCollider>();
         c->SetRadius(1);
         return c;
       },
       {10, 0, 0},
       {3, 3, 3}},
      {"capsule radius from the cross axes",
       [](GameObject* g) {
         // The larger of the x and z scales widens the radius to 0.5 * 2 = 1, on z too. The height
         // follows y alone and stays 4, so its half is 2.
         g->transform()->SetLocalScale({2, 1, 1});
         auto* c = g->AddComponent<CapsuleCollider>();
         c->SetRadius(0.5f);
         c->SetHeight(4);
         return c;
       },
       {10, 0, 0},
       {1, 2, 1}},
      {"mesh",
       [](GameObject* g) {
         g->transform()->SetLocalScale({0.5f, 1, 1});
         auto* c = g->AddComponent<MeshCollider>();
         // A flat mesh has zero extent in y, and its height of 1 shows up in the centre instead.
         // In x the half width 2 is scaled to 1.
         c->SetMesh(Grid(2, 2, 1));
         return c;
       },
       {10, 1, 0},
       {1, 0, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Placed away from the origin, so bounds left in local space would fail.
    GameObject* g = Object(row.name, Vector3(10, 0, 0));
    Collider* c = row.build(g);
    ExpectNear(c->bounds().center, row.center, 1e-4f, "center");
    ExpectNear(c->bounds().extents, row.extents, 1e-4f, "extents");
    DestroyImmediate(g);
  }
}

TEST_F(QueryTest, BadMeshColliderStaysOutOfTheWorld) {
  auto* c = Object("broken", Vector3::zero())->AddComponent<MeshCollider>();
  // Capture covers both the assignment and the query, so the message counts whichever of them
  // writes it.
  Log::BeginCapture();
  // Two vertices allow only the indices 0 and 1, so the 5 at position 2 points past the end.
  c->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 5});
  EXPECT_FALSE(Physics::CheckSphere(Vector3::zero(), 2, Physics::AllLayers));
  auto lines = Log::EndCapture();
  // Exactly one line: the assignment and the query together must not report the same mesh twice.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("MeshCollider on 'broken' is left out: index 2 is 5"), std::string::npos)
      << lines[0].text;
  // Replacing it with a good one brings it in.
  c->SetMesh(Grid(1, 1));
  // The same component is used again, so an earlier rejection must not stick to it.
  EXPECT_TRUE(Physics::CheckSphere(Vector3::zero(), 0.5f, Physics::AllLayers));
}

}  // namespace
}  // namespace fl::test

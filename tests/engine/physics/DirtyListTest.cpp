// Only what moved is brought into the world: moves reach the physics through the
// transforms they happen on (own, parent or any ancestor), once per step, and
// nothing else is touched.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace fl::test {
namespace {

// Moves colliders by way of their own transform, a parent, a new parent or their body, then checks
// two things: how many colliders the latest step synced, and whether a small sphere query finds
// them at the new place and not the old. The tests run a step after building the scene, so that
// the setup is already taken in and a later count reflects just the move. Static walls stand in
// several tests as a background that would inflate the count if unmoved colliders were synced too.
class DirtyListTest : public PhysicsFixture {
 protected:
  // A field of static boxes that never move, so a step that syncs only the
  // moved colliders shows up in the count.
  void Walls(int n = 20) {
    // With the default of 20 the walls run from x = 100 to x = 157 at z = 100, far from the spots
    // the tests query, so they affect the count but not the hits.
    for (int i = 0; i < n; ++i) Box("wall", Vector3(100.0f + i * 3.0f, 0, 100));
  }
  // The figure belongs to the latest step and is not a running total: the tests expect it to fall
  // back to 0 after a step without moves.
  int Synced() const { return Engine::Get().GetModule<PhysicsWorld>().stats().collidersSynced; }
  // Looks for this exact collider by pointer, so other shapes at the same spot neither satisfy the
  // check nor spoil it.
  static bool Finds(Vector3 at, const Collider* c, float radius = 0.3f) {
    const std::vector<Collider*> hits = Physics::OverlapSphere(at, radius);
    return std::find(hits.begin(), hits.end(), c) != hits.end();
  }
};

TEST_F(DirtyListTest, BodyMovedByItsParentIsSyncedOnceAndTriggersAtItsNewPlace) {
  Walls();
  GameObject* squad = Object("squad", Vector3::zero());
  GameObject* unit = Object("unit", Vector3(1, 0, 0), squad->transform());
  Kinematic(unit);
  auto* sensor = unit->AddComponent<SphereCollider>();
  sensor->SetIsTrigger(true);
  Listen(unit);
  Box("crate", Vector3(31, 0, 0));
  PhysicsStep();
  EXPECT_EQ(StepAndCollect(), Strings{});
  // The first step took in the new objects, so the second has nothing left to sync.
  EXPECT_EQ(Synced(), 0);

  // Only the parent is moved. The unit keeps its local offset of 1, so the sensor goes from x = 1
  // to x = 31, right onto the crate.
  squad->transform()->SetPosition(Vector3(30, 0, 0));
  EXPECT_EQ(StepAndCollect(), Strings{"unit.TriggerEnter:crate"});
  EXPECT_EQ(Synced(), 1);  // the trigger only: walls and crate stay put
  EXPECT_TRUE(Finds(Vector3(31, 0, 0), sensor));
  EXPECT_FALSE(Finds(Vector3(1, 0, 0), sensor));
  PhysicsStep();
  EXPECT_EQ(Synced(), 0);
}

TEST_F(DirtyListTest, MovesOfEveryKindLandOnceWithTheLastPose) {
  struct Case {
    const char* name;
    void (*move)(Transform* t, Transform* other);
    Vector3 expected;
  };
  // The box starts at the origin and `other` at x = -20 under `grand`, so the expected place is
  // the final world position after the whole move function has run.
  const Case cases[] = {
      {"moved twice in one step",
       [](Transform* t, Transform*) {
         t->SetPosition(Vector3(5, 0, 0));
         t->SetPosition(Vector3(9, 0, 0));
       },
       Vector3(9, 0, 0)},
      {"moved, rotated and scaled",
       [](Transform* t, Transform*) {
         t->SetPosition(Vector3(0, 0, 7));
         t->Rotate(Vector3(0, 90, 0));
         t->SetLocalScale(Vector3(2, 2, 2));
       },
       Vector3(0, 0, 7)},
      {"re-parented keeping local values", [](Transform* t, Transform* other) { t->SetParent(other, false); },
       Vector3(-20, 0, 0)},
      {"parent's parent moved",
       [](Transform* t, Transform* other) {
         // Keeping local values puts the box, whose local position is zero, at x = -20. Moving the
         // grandparent to z = -12 then shifts it again, giving (-20, 0, -12) from two different
         // causes within one step.
         t->SetParent(other, false);
         other->parent()->SetPosition(Vector3(0, 0, -12));
       },
       Vector3(-20, 0, -12)},
  };
  Walls();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* grand = Object("grand", Vector3::zero());
    GameObject* other = Object("other", Vector3(-20, 0, 0), grand->transform());
    BoxCollider* box = Box("box", Vector3::zero(), Vector3(0.5f, 0.5f, 0.5f));
    PhysicsStep();
    c.move(box->transform(), other->transform());
    PhysicsStep();
    // One sync however many changes were made: repeated moves must not queue the collider twice.
    EXPECT_EQ(Synced(), 1);
    EXPECT_TRUE(Finds(c.expected, box));
    EXPECT_FALSE(Finds(Vector3::zero(), box));
    PhysicsStep();
    EXPECT_EQ(Synced(), 0);
    DestroyImmediate(grand);
    DestroyImmediate(box->gameObject());
  }
}

TEST_F(DirtyListTest, ReparentingUnderABodyMakesTheColliderMoveWithIt) {
  GameObject* truck = Object("truck", Vector3::zero());
  Rigidbody* body = Kinematic(truck);
  SphereCollider* cargo = Sphere("cargo", Vector3(50, 0, 0), 0.5f, true);
  PhysicsStep();
  EXPECT_EQ(cargo->attachedRigidbody(), nullptr);
  // The cargo has no body of its own, so its new parent's body takes it over; the local offset of
  // 1 then places it beside the truck.
  cargo->transform()->SetParent(truck->transform());
  cargo->transform()->SetLocalPosition(Vector3(1, 0, 0));
  PhysicsStep();
  EXPECT_EQ(cargo->attachedRigidbody(), body);
  EXPECT_TRUE(Finds(Vector3(1, 0, 0), cargo));
  // The cargo's own transform is not touched here; it must follow from x = 1, z = 0 to z = 40
  // through its parent.
  truck->transform()->SetPosition(Vector3(0, 0, 40));
  PhysicsStep();
  EXPECT_TRUE(Finds(Vector3(1, 0, 40), cargo));
  EXPECT_FALSE(Finds(Vector3(1, 0, 0), cargo));
}

TEST_F(DirtyListTest, MovesWhileDisabledOrInactiveAreTakenOnReturn) {
  Walls();
  BoxCollider* box = Box("box", Vector3::zero(), Vector3(0.5f, 0.5f, 0.5f));
  PhysicsStep();
  box->SetEnabled(false);
  box->transform()->SetPosition(Vector3(0, 0, 10));
  PhysicsStep();
  // A disabled collider is out of the world, so its move costs no sync now but must not be
  // forgotten either.
  EXPECT_EQ(Synced(), 0);
  EXPECT_FALSE(Finds(Vector3(0, 0, 10), box));
  box->SetEnabled(true);
  PhysicsStep();
  EXPECT_EQ(Synced(), 1);
  EXPECT_TRUE(Finds(Vector3(0, 0, 10), box));

  // The same through a body switched off and on while its object moves.
  GameObject* unit = Object("unit", Vector3(0, 0, -10));
  Rigidbody* body = Kinematic(unit);
  auto* hull = unit->AddComponent<BoxCollider>();
  PhysicsStep();
  EXPECT_EQ(hull->attachedRigidbody(), body);
  // This switches off the body and the hull together, so on return the hull must both take the new
  // pose and attach to the same body again.
  unit->SetActive(false);
  unit->transform()->SetPosition(Vector3(0, 0, -30));
  PhysicsStep();
  EXPECT_FALSE(Finds(Vector3(0, 0, -30), hull));
  unit->SetActive(true);
  PhysicsStep();
  EXPECT_TRUE(Finds(Vector3(0, 0, -30), hull));
  EXPECT_FALSE(Finds(Vector3(0, 0, -10), hull));
  EXPECT_EQ(hull->attachedRigidbody(), body);
}

TEST_F(DirtyListTest, DestroyedWhileWaitingForTheSyncLeavesNothingBehind) {
  Walls();
  GameObject* squad = Object("squad", Vector3::zero());
  GameObject* unit = Object("unit", Vector3(1, 0, 0), squad->transform());
  Kinematic(unit);
  auto* hull = unit->AddComponent<BoxCollider>();
  auto* sensor = unit->AddComponent<SphereCollider>();
  sensor->SetIsTrigger(true);
  SphereCollider* loose = Sphere("loose", Vector3(0, 0, 5));
  PhysicsStep();

  // Moved, then one collider of the object destroyed at once and another
  // object at the frame's end: the survivor is synced, the rest is gone.
  squad->transform()->SetPosition(Vector3(0, 0, 20));
  loose->transform()->SetPosition(Vector3(0, 0, 25));
  // The hull goes while its move is still pending, so the sync must not reach for it afterwards,
  // yet must still handle the sensor on the same object.
  DestroyImmediate(hull);
  Destroy(loose->gameObject());
  PhysicsStep();
  EXPECT_TRUE(Finds(Vector3(1, 0, 20), sensor));
  // Comparing the whole list shows that the hull is gone as well; the loose sphere, about 5 units
  // away, lies outside this query.
  EXPECT_EQ(Physics::OverlapSphere(Vector3(1, 0, 20), 2.0f), std::vector<Collider*>{sensor});
  PhysicsStep();
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, 25), 1.0f).empty());

  // Moved and destroyed with its parent before any sync.
  squad->transform()->SetPosition(Vector3(0, 0, 60));
  // Destroying the squad takes the unit, its body and the sensor along, so the pending move has no
  // collider left to sync and the body count drops to 0.
  DestroyImmediate(squad);
  PhysicsStep();
  EXPECT_EQ(Synced(), 0);
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(1, 0, 60), 2.0f).empty());
  EXPECT_EQ(physics().stats().bodies, 0);
}

TEST_F(DirtyListTest, AQueryBetweenMovesSeesTheFirstAndTheStepTheSecond) {
  Walls();
  BoxCollider* box = Box("box", Vector3::zero(), Vector3(0.5f, 0.5f, 0.5f));
  PhysicsStep();
  box->transform()->SetPosition(Vector3(10, 0, 0));
  // No step has run since the move, so the query itself has to see the pending pose. The next move
  // must then be noticed anew, even though the first was already taken in.
  EXPECT_TRUE(Finds(Vector3(10, 0, 0), box));
  box->transform()->SetPosition(Vector3(20, 0, 0));
  PhysicsStep();
  EXPECT_EQ(Synced(), 1);
  EXPECT_TRUE(Finds(Vector3(20, 0, 0), box));
  EXPECT_FALSE(Finds(Vector3(10, 0, 0), box));
  RaycastHit hit;
  // The box is 0.5 high, so its top is at y = 0.25 and a ray of length 10 from y = 5 reaches it.
  EXPECT_TRUE(Physics::Raycast(Vector3(20, 5, 0), Vector3::down(), hit, 10));
  EXPECT_EQ(hit.collider, box);
}

TEST_F(DirtyListTest, MovePositionReachesOnlyItsBody) {
  Walls();
  std::vector<Rigidbody*> units;
  for (int i = 0; i < 5; ++i) {
    GameObject* u = Object("unit", Vector3(i * 4.0f, 0, -50));
    units.push_back(Kinematic(u));
    u->AddComponent<SphereCollider>();
  }
  PhysicsStep();
  // The units stand 4 apart at z = -50, so this one is at x = 12 and moves 10 along z while its
  // four neighbours stay out of the count.
  units[3]->MovePosition(Vector3(12, 0, -40));
  PhysicsStep();
  EXPECT_EQ(Synced(), 1);
  EXPECT_TRUE(Finds(Vector3(12, 0, -40), units[3]->GetComponent<SphereCollider>()));
  // A move asked for while the body is switched off arrives once it is back.
  units[1]->SetEnabled(false);
  units[1]->MovePosition(Vector3(4, 0, -30));
  PhysicsStep();
  // The request is held back, not applied and not dropped: the position changes in the step after
  // the body is enabled again.
  EXPECT_EQ(units[1]->position(), Vector3(4, 0, -50));
  units[1]->SetEnabled(true);
  PhysicsStep();
  EXPECT_EQ(units[1]->position(), Vector3(4, 0, -30));
}

}  // namespace
}  // namespace fl::test

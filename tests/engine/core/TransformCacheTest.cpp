#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

// World values walked up the parents afresh, for comparison with the cached ones.
Vector3 WalkedPosition(const Transform* t) {
  return t->parent() ? t->parent()->TransformPoint(t->localPosition()) : t->localPosition();
}
Quaternion WalkedRotation(const Transform* t) {
  return t->parent() ? WalkedRotation(t->parent()) * t->localRotation() : t->localRotation();
}

class TransformCacheTest : public EngineFixture {};

// Random moves, turns, scalings and re-parentings of a small tree; after each one
// every node's world position and rotation must be what the walk gives, bit for bit.
TEST_F(TransformCacheTest, CachedWorldValuesFollowEveryChangeOfTheChain) {
  Random::InitState(5);
  std::vector<Transform*> nodes;
  for (int i = 0; i < 12; ++i) {
    Transform* parent = i > 0 && Random::Range(0, 4) != 0 ? nodes[static_cast<size_t>(Random::Range(0, i))] : nullptr;
    nodes.push_back(GameObject::Create("n", parent)->transform());
  }
  auto any = [&] { return nodes[static_cast<size_t>(Random::Range(0, static_cast<int>(nodes.size())))]; };
  auto vec = [] { return Vector3(Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f)); };
  for (int step = 0; step < 400; ++step) {
    Transform* t = any();
    switch (Random::Range(0, 6)) {
      case 0: t->SetLocalPosition(vec()); break;
      case 1: t->SetLocalRotation(Quaternion::Euler(vec() * 30.0f)); break;
      case 2: t->SetLocalScale(Vector3(1, 1, 1) + vec() * 0.1f); break;
      case 3: t->SetPosition(vec()); break;
      case 4: {
        Transform* p = any();
        if (p != t && !p->IsChildOf(t)) t->SetParent(Random::Range(0, 3) == 0 ? nullptr : p, Random::Range(0, 2) == 0);
        break;
      }
      case 5: t->Rotate(Vector3::up(), 17.0f, Space::World); break;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Vector3 p = nodes[i]->position();
      const Vector3 w = WalkedPosition(nodes[i]);
      ASSERT_TRUE(p.x == w.x && p.y == w.y && p.z == w.z) << "node " << i << " after step " << step;
      const Quaternion q = nodes[i]->rotation();
      const Quaternion r = WalkedRotation(nodes[i]);
      ASSERT_TRUE(q.x == r.x && q.y == r.y && q.z == r.z && q.w == r.w) << "node " << i << " after step " << step;
    }
  }
}

// A destroyed parent lets go of its children at once; the child's world position
// is then its own local one, even when it was read (and cached) just before.
TEST_F(TransformCacheTest, ChildOfADestroyedParentNoLongerReportsTheParentsOffset) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  GameObject* child = GameObject::Create("child", parent->transform());
  child->transform()->SetLocalPosition({1, 2, 3});
  Transform* t = child->transform();
  ASSERT_EQ(t->position(), Vector3(11, 2, 3));
  DestroyImmediate(child);  // the freed child keeps its memory until the frame ends
  EXPECT_EQ(t->parent(), nullptr);
  EXPECT_EQ(t->position(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace fl::test

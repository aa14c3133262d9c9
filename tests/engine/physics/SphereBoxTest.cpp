// Spheres against boxes: when they start and stop touching, whichever side is a
// trigger, a body or the first one made, and where a solid contact points.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace fl::test {
namespace {

class SphereBoxTest : public PhysicsFixture {};

// A unit box has 0.04 of margin: its core is 0.46 wide each way and its edges and
// corners are rounded by 0.04. Probes have a radius of 0.25.
constexpr float kProbeRadius = 0.25f;
constexpr float kCore = 0.46f;
const float kDiagonal = 1.0f / std::sqrt(3.0f);

// A pair reaches the collision code with its objects in the order they were made,
// sphere first or box first: both orders are tested.
template <class MakeBox, class MakeProbe>
void MakeInOrder(bool boxFirst, MakeBox& makeBox, MakeProbe& makeProbe) {
  if (boxFirst) {
    makeBox();
    makeProbe();
  } else {
    makeProbe();
    makeBox();
  }
}

struct Placement {
  const char* name;
  Vector3 boxSize;
  float boxYaw;  // degrees about y
  Vector3 probe;
  bool touching;
};

const Placement kPlacements[] = {
    {"a face, overlapping by a millimetre", Vector3::one(), 0, {0.749f, 0, 0}, true},
    {"a face, a millimetre apart", Vector3::one(), 0, {0.751f, 0, 0}, false},
    {"the bottom face, a millimetre apart", Vector3::one(), 0, {0.1f, -0.751f, 0.2f}, false},
    {"centre on the box's centre", Vector3::one(), 0, {0, 0, 0}, true},
    {"centre inside, in the margin next to a face", Vector3::one(), 0, {0.48f, 0.1f, 0}, true},
    {"centre inside the core, near the top", Vector3::one(), 0, {0.1f, 0.45f, -0.2f}, true},
    {"off a rounded corner, just apart (a sharp corner would touch)", Vector3::one(), 0,
     Vector3::one() * (kCore + 0.30f * kDiagonal), false},
    {"off a rounded corner, just touching", Vector3::one(), 0, Vector3::one() * (kCore + 0.288f * kDiagonal), true},
    {"off the rounded edge of a turned box, just apart",
     Vector3::one(),
     45,
     {kCore * std::sqrt(2.0f) + 0.292f, 0, 0},
     false},
    {"off the rounded edge of a turned box, just touching",
     Vector3::one(),
     45,
     {kCore * std::sqrt(2.0f) + 0.288f, 0, 0},
     true},
    {"deep in a wide flat area", {10, 1, 10}, 30, {3, 0.2f, -4}, true},
    {"just above a wide flat area", {10, 1, 10}, 30, {3, 0.751f, -4}, false},
};

// Which sides are triggers and which one moves with a body.
struct Layout {
  const char* name;
  bool probeTrigger;
  bool boxTrigger;
  bool bodyOnBox;  // else the probe carries the kinematic body
};
const Layout kLayouts[] = {
    {"kinematic trigger probe, static trigger box", true, true, false},
    {"kinematic trigger probe, static solid box", true, false, false},
    {"kinematic solid probe, static trigger box", false, true, false},
    {"kinematic solid probe, static solid box", false, false, false},
    {"static trigger probe, kinematic solid box", true, false, true},
};

TEST_F(SphereBoxTest, TouchingBeginsAndEndsWithTheRoundedBoxSurface) {
  const Vector3 far(0, 0, 20);
  for (const Layout& layout : kLayouts) {
    for (bool boxFirst : {true, false}) {
      for (const Placement& at : kPlacements) {
        SCOPED_TRACE(std::string(layout.name) + (boxFirst ? ", box made first: " : ", probe made first: ") + at.name);
        BoxCollider* box = nullptr;
        SphereCollider* probe = nullptr;
        auto makeBox = [&] {
          box = Box("box", Vector3::zero(), at.boxSize, layout.boxTrigger);
          box->transform()->SetRotation(Quaternion::Euler(0, at.boxYaw, 0));
          if (layout.bodyOnBox) Kinematic(box->gameObject());
        };
        auto makeProbe = [&] {
          probe = Sphere("probe", far, kProbeRadius, layout.probeTrigger);
          if (!layout.bodyOnBox) Kinematic(probe->gameObject());
        };
        MakeInOrder(boxFirst, makeBox, makeProbe);
        Listen(probe->gameObject());
        EXPECT_EQ(StepAndCollect(), Strings{});

        const std::string kind = layout.probeTrigger || layout.boxTrigger ? "Trigger" : "Collision";
        probe->transform()->SetPosition(at.probe);
        EXPECT_EQ(StepAndCollect(), at.touching ? Strings{"probe." + kind + "Enter:box"} : Strings{});
        probe->transform()->SetPosition(far);
        EXPECT_EQ(StepAndCollect(), at.touching ? Strings{"probe." + kind + "Exit:box"} : Strings{});

        DestroyImmediate(box->gameObject());
        DestroyImmediate(probe->gameObject());
      }
    }
  }
}

// A probe creeping into a box a centimetre per step, its centre well past the
// core's face, and back out the way it came: it touches exactly while x >= -0.75.
TEST_F(SphereBoxTest, CreepingInAndOutEntersAndExitsAtTheFace) {
  std::vector<float> path;
  for (int i = 0; i <= 60; ++i) path.push_back(-0.805f + 0.01f * static_cast<float>(i));
  for (int i = 59; i >= 0; --i) path.push_back(-0.805f + 0.01f * static_cast<float>(i));
  for (bool boxFirst : {true, false}) {
    SCOPED_TRACE(boxFirst ? "box made first" : "probe made first");
    BoxCollider* box = nullptr;
    SphereCollider* probe = nullptr;
    auto makeBox = [&] { box = Box("box", Vector3::zero(), Vector3::one(), true); };
    auto makeProbe = [&] {
      probe = Sphere("probe", Vector3(path[0], 0.1f, 0.05f), kProbeRadius, true);
      Kinematic(probe->gameObject());
    };
    MakeInOrder(boxFirst, makeBox, makeProbe);
    Listen(probe->gameObject());
    std::vector<float> enters, exits;
    int stays = 0;
    for (float x : path) {
      probe->transform()->SetPosition(Vector3(x, 0.1f, 0.05f));
      for (const std::string& line : StepAndCollect()) {
        if (line == "probe.TriggerEnter:box") enters.push_back(x);
        if (line == "probe.TriggerExit:box") exits.push_back(x);
        if (line == "probe.TriggerStay:box") ++stays;
      }
    }
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NEAR(enters[0], -0.745f, 1e-4f);
    EXPECT_NEAR(exits[0], -0.755f, 1e-4f);
    // In from -0.745 to -0.205 and back down to -0.745: 55 + 54 steps touching.
    EXPECT_EQ(stays, 108);
    DestroyImmediate(box->gameObject());
    DestroyImmediate(probe->gameObject());
  }
}

// A solid probe's contact normal points from the box towards the probe's centre
// and its point lies between the two surfaces, whichever side was made first.
TEST_F(SphereBoxTest, SolidContactPointsOutOfTheNearestFace) {
  struct Row {
    const char* name;
    Vector3 probe;
    Vector3 normal;
    Vector3 point;  // the middle of the overlap
  };
  const Row rows[] = {
      {"shallow on the right face", {0.7f, 0.1f, 0}, {1, 0, 0}, {0.475f, 0.1f, 0}},
      {"centre inside, nearest the top", {0.1f, 0.3f, -0.1f}, {0, 1, 0}, {0.1f, 0.275f, -0.1f}},
      {"centre inside, nearest the back", {0.05f, 0, -0.35f}, {0, 0, -1}, {0.05f, 0, -0.3f}},
  };
  for (bool boxFirst : {true, false}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (boxFirst ? ", box made first" : ", probe made first"));
      BoxCollider* box = nullptr;
      SphereCollider* probe = nullptr;
      auto makeBox = [&] { box = Box("box", Vector3::zero()); };
      auto makeProbe = [&] {
        probe = Sphere("probe", row.probe, kProbeRadius);
        Kinematic(probe->gameObject());
      };
      MakeInOrder(boxFirst, makeBox, makeProbe);
      ContactLog* heard = Listen(probe->gameObject());
      PhysicsStep();
      ASSERT_EQ(heard->collisions.size(), 1u);
      const Collision& c = heard->collisions[0];
      EXPECT_NEAR(c.normal.x, row.normal.x, 1e-4f);
      EXPECT_NEAR(c.normal.y, row.normal.y, 1e-4f);
      EXPECT_NEAR(c.normal.z, row.normal.z, 1e-4f);
      EXPECT_NEAR(c.point.x, row.point.x, 1e-3f);
      EXPECT_NEAR(c.point.y, row.point.y, 1e-3f);
      EXPECT_NEAR(c.point.z, row.point.z, 1e-3f);
      DestroyImmediate(box->gameObject());
      DestroyImmediate(probe->gameObject());
    }
  }
}

}  // namespace
}  // namespace fl::test

// Camera projections and the camera list; no window needed.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

class CameraTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The pixel numbers below come from this portrait size: its centre is (270, 480) and its
    // aspect 0.5625.
    Input::SetScreenSize({540, 960});
  }
  Camera* Make(const char* name, Vector3 pos, Quaternion rot = Quaternion::identity()) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPositionAndRotation(pos, rot);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, PointStraightAheadIsTheScreenCentre) {
  Camera* cam = Make("Cam", {1, 2, 3});
  // z of the result is the distance along the view axis in world units, 13 - 3 = 10, not a value
  // scaled to 0..1.
  const Vector3 s = cam->WorldToScreenPoint({1, 2, 13});
  EXPECT_NEAR(s.x, 270.0f, 1e-3f);
  EXPECT_NEAR(s.y, 480.0f, 1e-3f);
  EXPECT_NEAR(s.z, 10.0f, 1e-4f);
}

// Projections are reused between calls; every input they depend on must still
// show at once: a move of the camera's parent, a lens change, a new screen size.
TEST_F(CameraTest, ProjectionFollowsEveryInputBetweenCalls) {
  GameObject* rig = GameObject::Create("Rig");
  Camera* cam = Make("Cam", {0, 0, 0});
  cam->transform()->SetParent(rig->transform(), false);
  const Vector3 target{2, 1, 10};
  // Copies the pose, the field of view and the two orthographic settings. A step that changes some
  // other input of the camera, such as rect, needs it copied here too, or the two cameras would
  // differ for that reason alone.
  auto fresh = [&] {
    // A camera built now, placed where `cam` is, has nothing reused.
    Camera* other = Make("Fresh", cam->transform()->position(), cam->transform()->rotation());
    other->fieldOfView = cam->fieldOfView;
    other->orthographic = cam->orthographic;
    other->orthographicSize = cam->orthographicSize;
    const Vector3 s = other->WorldToScreenPoint(target);
    DestroyImmediate(other->gameObject());
    return s;
  };
  // This first call fills whatever the camera keeps between calls; without it the next one would
  // have nothing stale to give back.
  const Vector3 before = cam->WorldToScreenPoint(target);
  rig->transform()->SetPosition({0, 0, 3});
  rig->transform()->Rotate(Vector3::up(), 10.0f);
  // Shows that the move does shift the point on screen, so that the match with fresh() proves
  // something.
  EXPECT_NE(cam->WorldToScreenPoint(target), before);
  EXPECT_EQ(cam->WorldToScreenPoint(target), fresh());
  cam->fieldOfView = 30.0f;
  EXPECT_EQ(cam->WorldToScreenPoint(target), fresh());
  Input::SetScreenSize({960, 540});
  EXPECT_EQ(cam->WorldToScreenPoint(target), fresh());
  cam->orthographic = true;
  EXPECT_EQ(cam->WorldToScreenPoint(target), fresh());
  cam->orthographicSize = 9.0f;
  EXPECT_EQ(cam->WorldToScreenPoint(target), fresh());
}

struct SideCase {
  const char* name;
  Vector3 offset;  // from the point straight ahead, in camera axes
  // 1 is right or up, -1 is left or down, and 0 is within half a pixel of the centre.
  int dx, dy;      // expected sign of the screen offset
};

class CameraSideTest : public CameraTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(CameraSideTest, HandednessRightIsRightUpIsUp) {
  // Turned to look along +x: its right is -z, its up stays +y.
  Camera* cam = Make("Cam", {0, 0, 0}, Quaternion::LookRotation({1, 0, 0}));
  const SideCase& c = GetParam();
  // The camera's right is -z, so offset.x is subtracted from z: Right {1, 0, 0} becomes the world
  // point (10, 0, -1) and must land at x above 270.5.
  const Vector3 world = Vector3{10, 0, 0} + Vector3{0, c.offset.y, -c.offset.x};
  const Vector3 s = cam->WorldToScreenPoint(world);
  EXPECT_EQ(s.x > 270.5f ? 1 : (s.x < 269.5f ? -1 : 0), c.dx) << s.x;
  EXPECT_EQ(s.y > 480.5f ? 1 : (s.y < 479.5f ? -1 : 0), c.dy) << s.y;
  EXPECT_GT(s.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Sides, CameraSideTest,
                         ::testing::Values(SideCase{"Right", {1, 0, 0}, 1, 0}, SideCase{"Left", {-1, 0, 0}, -1, 0},
                                           SideCase{"Up", {0, 1, 0}, 0, 1}, SideCase{"Down", {0, -1, 0}, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, PointAtTheFieldOfViewEdgeIsTheScreenEdge) {
  Camera* cam = Make("Cam", {0, 0, 0});
  cam->fieldOfView = 50;
  // fieldOfView is the full vertical angle, so half of 50 degrees gives tan 25 = 0.466. At depth
  // 10 the top edge lies at y = 4.66, and the side edge at 4.66 * 0.5625 = 2.62.
  const float half = std::tan(25.0f * Mathf::Deg2Rad);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, half * 10, 10}).y, 960.0f, 0.01f);
  EXPECT_NEAR(cam->WorldToScreenPoint({half * 10 * 540.0f / 960.0f, 0, 10}).x, 540.0f, 0.01f);
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
  for (bool ortho : {false, true}) {
    Camera* cam = Make("Cam", {3, 18, -14}, Quaternion::Euler(52, 10, 0));
    cam->orthographic = ortho;
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{5, 1, 4}, Vector3{-7, 0, 20}}) {
      const Vector3 s = cam->WorldToScreenPoint(p);
      // s carries the depth in z, which picks the one point along the view ray that the pixel came
      // from.
      const Vector3 back = cam->ScreenToWorldPoint(s);
      EXPECT_NEAR(back.x, p.x, 1e-3f) << ortho;
      EXPECT_NEAR(back.y, p.y, 1e-3f) << ortho;
      EXPECT_NEAR(back.z, p.z, 1e-3f) << ortho;
    }
    Destroy(cam->gameObject());
    Step();
  }
}

TEST_F(CameraTest, RayThroughAScreenPointPassesThroughTheWorldPoint) {
  Camera* cam = Make("Cam", {0, 18, -14}, Quaternion::Euler(50, 0, 0));
  const Vector3 target{2, 0, 3};
  const Vector3 s = cam->WorldToScreenPoint(target);
  Vector3 origin, dir;
  cam->ScreenPointToRay({s.x, s.y}, origin, dir);
  EXPECT_NEAR(dir.magnitude(), 1.0f, 1e-5f);
  // t is chosen so that the ray reaches the target's height, which makes y match by construction;
  // x and z are what the test proves. dir.y is not zero because the camera looks down from y = 18.
  const float t = (target.y - origin.y) / dir.y;
  const Vector3 hit = origin + dir * t;
  EXPECT_NEAR(hit.x, target.x, 1e-3f);
  EXPECT_NEAR(hit.z, target.z, 1e-3f);
}

TEST_F(CameraTest, ViewportRectMapsIntoItsPartOfTheScreen) {
  Camera* cam = Make("Cam", {0, 0, 0});
  // x, y, width and height are fractions of the screen: pixels 270 to 540 across and 0 to 480 up,
  // which puts the centre at (405, 240).
  cam->rect = {0.5f, 0, 0.5f, 0.5f};
  const Vector3 s = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(s.x, 405.0f, 1e-3f);
  EXPECT_NEAR(s.y, 240.0f, 1e-3f);
  EXPECT_NEAR(cam->aspect(), 270.0f / 480.0f, 1e-6f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirst) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = Make("A", {});
  Camera* b = Make("B", {});
  EXPECT_EQ(Camera::main(), a);
  b->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  // B keeps its tag but no longer counts, so the choice falls to A, the first one still enabled.
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), a) << "only enabled cameras count";
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AllCamerasAreSortedByDepth) {
  Camera* a = Make("A", {});
  Camera* b = Make("B", {});
  Camera* c = Make("C", {});
  // The order runs from low to high: -1 puts B first, and A and C tie at 5.
  a->depth = 5;
  b->depth = -1;
  c->depth = 5;
  const std::vector<Camera*> want{b, a, c};
  EXPECT_EQ(Camera::allCameras(), want) << "ties keep enable order";
  Destroy(b->gameObject());
  Step();
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, c}));
}

}  // namespace
}  // namespace fl::test

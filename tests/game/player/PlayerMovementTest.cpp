// The figure's walking: velocity blending, stopping, bounds, turning and freezing.
#include <cmath>

#include "content/player/PlayerFigure.h"
#include "engine/anim/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/Layers.h"
#include "game/core/Tags.h"
#include "game/player/healthctr.h"
#include "tests/game/player/PlayerFixture.h"

namespace fl::test {
namespace {

// One physics step per frame, so every frame blends exactly once.
class PlayerMovementTest : public PlayerFixture {
 protected:
  // Set in the constructor because GoogleTest runs SetUp after it, so the step is in place before
  // the engine starts.
  PlayerMovementTest() { frameStep = 0.02f; }
};

// Recomputes the blend by hand next to the controller. With a target of 300 x 0.02 = 6 and a fifth
// of the remaining gap closed per step, the speeds run 1.2, 2.16, 2.928, 3.5424 and so on. Release
// has no such blend: the velocity must be exactly zero.
TEST_F(PlayerMovementTest, PushingBlendsInAtAccelerationTimesStepAndReleasingStopsAtOnce) {
  PlayerController* player = MakeFigure();
  Rigidbody* body = player->thisRigidbody.get();
  Step(2);
  SetStick(1, 0);
  // The first frame only notices the stick (movement runs before the frame's Update).
  Step(1);
  EXPECT_TRUE(player->move);
  EXPECT_FLOAT_EQ(body->velocity().x, 0.0f);
  const float target = 1.0f * player->moveSpeed * 0.02f;  // 6 units per second
  float expected = 0.0f;
  for (int step = 1; step <= 6; ++step) {
    Step(1);
    expected += (target - expected) * 0.2f;  // acceleration 10 x 0.02 s
    EXPECT_NEAR(body->velocity().x, expected, 1e-4f) << "step " << step;
    EXPECT_NEAR(body->velocity().z, 0.0f, 1e-6f);
  }
  EXPECT_GT(player->transform()->position().x, 0.1f);

  SetStick(0, 0);
  // Two frames, since the first one's Update notices the release and the movement step of the
  // second one acts on it.
  Step(2);
  EXPECT_FALSE(player->move);
  EXPECT_EQ(body->velocity(), Vector3::zero());
  const Vector3 stoppedAt = player->transform()->position();
  Step(5);
  EXPECT_EQ(player->transform()->position(), stoppedAt);
}

// The stick's x drives world x and its y drives world z, so axis names the world axis under test,
// not the stick's.
struct BoundCase {
  const char* name;
  Vector2 stick;
  int axis;    // 0 x, 2 z
  float sign;  // which end of the range
};
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class PlayerBoundsTest : public PlayerMovementTest, public ::testing::WithParamInterface<BoundCase> {};

// Pushes for 100 frames of 0.02 s, which is 2 s and close to 20 units at full speed, far past
// limits of 3 and 4. Both axes are checked in every frame, so a brief overshoot fails as well as a
// wrong resting place.
TEST_P(PlayerBoundsTest, PushedAgainstTheBoundsStaysThere) {
  const BoundCase& c = GetParam();
  PlayerController* player = MakeFigure();
  player->maxX = 3.0f;
  player->maxZ = 4.0f;
  player->moveSpeed = 500.0f;  // 10 units per second
  // The height of 0.5 differs from the origin's, so the last check notices a clamp that also
  // rewrites y.
  player->transform()->SetPosition({0, 0.5f, 0});
  Step(1);
  SetStick(c.stick.x, c.stick.y);
  const float bound = c.axis == 0 ? player->maxX : player->maxZ;
  // Each step clamps first, then the body moves on by at most one step of velocity.
  const float slack = 10.0f * 0.02f + 1e-3f;
  for (int frame = 0; frame < 100; ++frame) {
    Step(1);
    const Vector3 p = player->transform()->position();
    EXPECT_LE(std::fabs(p.x), player->maxX + slack);
    EXPECT_LE(std::fabs(p.z), player->maxZ + slack);
  }
  const Vector3 p = player->transform()->position();
  const float along = c.axis == 0 ? p.x : p.z;
  const float across = c.axis == 0 ? p.z : p.x;
  // Multiplying by the sign folds both ends into one check: pushed left, x rests between -3.2 and
  // -3, which becomes 3 to 3.2 here.
  EXPECT_GE(along * c.sign, bound - 1e-3f);
  EXPECT_LE(along * c.sign, bound + slack);
  EXPECT_NEAR(across, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(p.y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Edges, PlayerBoundsTest,
                         ::testing::Values(BoundCase{"right", {1, 0}, 0, 1}, BoundCase{"left", {-1, 0}, 0, -1},
                                           BoundCase{"ahead", {0, 1}, 2, 1}, BoundCase{"behind", {0, -1}, 2, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The figure starts facing +z, so the dot product with +x grows from 0 to 1 as it turns. The last
// check covers a centred stick, whose zero direction must not turn the figure back.
TEST_F(PlayerMovementTest, TurnsTowardTheStickAndKeepsItsFacingWhenReleased) {
  PlayerController* player = MakeFigure();
  Step(1);
  SetStick(1, 0);
  Step(2);
  const float partway = Vector3::Dot(player->transform()->forward(), Vector3::right());
  EXPECT_GT(partway, 0.0f);
  EXPECT_LT(partway, 0.99f) << "turning blends, it does not snap";
  Step(30);
  EXPECT_GT(Vector3::Dot(player->transform()->forward(), Vector3::right()), 0.999f);
  SetStick(0, 0);
  Step(10);
  EXPECT_GT(Vector3::Dot(player->transform()->forward(), Vector3::right()), 0.999f);
}

// The stick stays pushed from its one SetStick call to the end, so standing still comes from the
// freeze or the death and not from missing input. Lifting the freeze must pick up the held stick
// without a new event.
TEST_F(PlayerMovementTest, FrozenOrDeadFigureDoesNotMove) {
  PlayerController* player = MakeFigure();
  Step(1);
  player->ChangeMovementStatus(false);
  SetStick(0, 1);
  Step(20);
  EXPECT_FALSE(player->move);
  EXPECT_EQ(player->thisRigidbody->velocity(), Vector3::zero());
  EXPECT_EQ(player->transform()->position(), Vector3::zero());

  player->ChangeMovementStatus(true);
  Step(5);
  EXPECT_GT(player->transform()->position().z, 0.0f);

  player->die = true;
  Step(1);
  // The reference position is taken one frame after death, once the movement step has had a chance
  // to clear the walking velocity.
  const Vector3 at = player->transform()->position();
  Step(10);
  EXPECT_EQ(player->thisRigidbody->velocity(), Vector3::zero());
  EXPECT_EQ(player->transform()->position(), at);
}

// One frame is enough here, unlike for velocity, because the flag changes in the same frame that
// reads the stick. Half a push already counts as walking.
TEST_F(PlayerMovementTest, WalkingClearsCanShootAndStandingSetsIt) {
  PlayerController* player = MakeFigure();
  Step(1);
  EXPECT_TRUE(player->shootingScript->canShoot);
  SetStick(0.5f, 0);
  Step(1);
  EXPECT_FALSE(player->shootingScript->canShoot);
  SetStick(0, 0);
  Step(1);
  EXPECT_TRUE(player->shootingScript->canShoot);
}

// The authored figure: tag, layers, bounds over the row, camera, and the animator
// states the controller plays.
TEST_F(PlayerMovementTest, BuiltFigurePlaysItsStatesAndItsRangeSeesOnlyEnemies) {
  content::PlayerRig rig = content::BuildPlayerRig(nullptr, {0, 0, 0});
  GameObject* figure = rig.figure;
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->tag(), tags::kPlayer);
  EXPECT_EQ(figure->layer(), 8);
  EXPECT_EQ(LayerMask::LayerToName(figure->layer()), layers::kArmy);
  auto* player = figure->GetComponent<PlayerController>();
  ASSERT_NE(player, nullptr);
  EXPECT_GE(player->maxZ, 450.0f) << "a four-city row ends with its blank tile at z = 400 (+50)";
  EXPECT_GE(player->maxX, 40.0f);
  ASSERT_NE(figure->GetComponent<healthctr>(), nullptr);
  ASSERT_NE(rig.playerCam, nullptr);
  EXPECT_EQ(rig.playerCam->follow.get(), figure->transform());
  // Above and behind the figure, aiming a little ahead of it: the figure stays
  // in the lower half of the picture, well inside the lens.
  const Vector3 offset = rig.playerCam->followOffset;
  EXPECT_GT(offset.y, 0.0f);
  EXPECT_LT(offset.z, 0.0f);
  EXPECT_NEAR(offset.x, 0.0f, 1e-4f);
  const Vector3 forward = rig.playerCam->transform()->forward();
  // followOffset runs from the figure to the camera, so its negative points from the camera back
  // to the figure.
  const Vector3 toFigure = (-offset).normalized();
  EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
  EXPECT_LT(forward.y, 0.0f);
  // Both are unit vectors with almost no x, so the one with the larger z is tilted down less and
  // meets the ground farther ahead.
  EXPECT_GT(forward.z, toFigure.z) << "aims past the figure, not behind it";
  const float halfLens = rig.playerCam->lens.fieldOfView * 0.5f * Mathf::Deg2Rad;
  // Keeps the angle between the view axis and the figure below 60% of half the lens; with a 60
  // degree lens that is 18 of 30 degrees. The comparison is with a cosine, so a larger dot product
  // means a smaller angle.
  EXPECT_GT(Vector3::Dot(forward, toFigure), std::cos(halfLens * 0.6f));

  PlayerShooting* shooting = player->shootingScript.get();
  ASSERT_NE(shooting, nullptr);
  const int rangeLayer = shooting->gameObject()->layer();
  EXPECT_NE(rangeLayer, figure->layer());
  const int enem = LayerMask::NameToLayer(layers::kEnemy);
  // Walks all 32 layers of the collision matrix: the range must ignore each one except the enemy
  // layer, its own and the figure's included. A layer added later that the range does not ignore
  // fails here.
  for (int layer = 0; layer < 32; ++layer)
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(rangeLayer, layer), layer != enem) << "layer " << layer;

  Step(2);
  Animator* animator = player->animator.get();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->GetCurrentStateName(), "idle");
  SetStick(0, 1);
  Step(2);
  EXPECT_EQ(animator->GetCurrentStateName(), "run");
  SetStick(0, 0);
  // Arming changes the standing pose: with the stick released the figure now holds RifleIdle,
  // where it showed idle before.
  shooting->ActivateShooting(5);
  Step(2);
  EXPECT_EQ(animator->GetCurrentStateName(), "RifleIdle");
  player->KillPlayer();
  Step(1);
  EXPECT_EQ(animator->GetCurrentStateName(), "die");
}

}  // namespace
}  // namespace fl::test

// Vector, quaternion and matrix maths: conventions (Y up, left-handed, degrees,
// Euler order Z, X, Y) and the classic helper semantics the game relies on.
#include <gtest/gtest.h>

#include <cfenv>

#include "engine/core/Math.h"

namespace fl {
namespace {

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol) << "x";
  EXPECT_NEAR(actual.y, expected.y, tol) << "y";
  EXPECT_NEAR(actual.z, expected.z, tol) << "z";
}

// Same rotation: q and -q are the same rotation, so compare via |dot|.
void ExpectSameRotation(Quaternion a, Quaternion b, float tol = 1e-4f) {
  // For unit quaternions the dot product is the cosine of half the angle between them. The default
  // tolerance of 1e-4 therefore accepts rotations up to about 1.6 degrees apart.
  EXPECT_GT(std::fabs(Quaternion::Dot(a.normalized(), b.normalized())), 1.0f - tol)
      << "(" << a.x << "," << a.y << "," << a.z << "," << a.w << ") vs (" << b.x << "," << b.y << "," << b.z << ","
      << b.w << ")";
}

// Angles compared on the circle: 359.9999 and 0 are the same.
void ExpectSameAngle(float actual, float expected, float tol = 1e-2f) {
  // The difference is taken on the circle and the range checked separately, so a result of 360
  // matches 0 as an angle but still fails.
  EXPECT_NEAR(Mathf::DeltaAngle(actual, expected), 0.0f, tol) << actual << " vs " << expected;
  EXPECT_GE(actual, 0.0f);
  EXPECT_LT(actual, 360.0f);
}

TEST(Quaternion, AngleAxisTurnsForwardTowardsRight) {
  struct Case {
    float degrees;
    Vector3 axis, input, expected;
  };
  // These rows pin the turning sense: a positive turn about up takes forward to right, about right
  // it takes forward to down, and about forward it takes right to up. The last axis has length 2
  // and must act like a unit axis.
  const Case cases[] = {
      {90, Vector3::up(), Vector3::forward(), Vector3::right()},
      {-90, Vector3::up(), Vector3::forward(), Vector3::left()},
      {180, Vector3::up(), Vector3::forward(), Vector3::back()},
      {90, Vector3::right(), Vector3::forward(), Vector3::down()},
      {90, Vector3::right(), Vector3::up(), Vector3::forward()},
      {90, Vector3::forward(), Vector3::right(), Vector3::up()},
      {90, Vector3::forward(), Vector3::up(), Vector3::left()},
      {45, Vector3(0, 2, 0), Vector3::forward(), Vector3(0.70710678f, 0, 0.70710678f)},  // axis is normalised
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    ExpectNear(Quaternion::AngleAxis(c.degrees, c.axis) * c.input, c.expected);
  }
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // Roll first: turning up about z by 90 gives left; pitching that about x keeps it;
  // then yaw 90 about y turns left (-x) to forward (+z).
  Quaternion q = Quaternion::Euler(0, 90, 90);
  // Up goes to left by the roll, stays there through the zero pitch and ends at forward by the
  // yaw. Another order of the turns would end elsewhere.
  ExpectNear(q * Vector3::up(), Vector3::forward());
  // Pitch 90 then yaw 90: forward pitches down to -y, which yaw leaves alone.
  ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3::forward(), Vector3::down());
  // Products apply from right to left, so the z turn of 50 comes first, then x by 30, then y by
  // 40.
  ExpectSameRotation(Quaternion::Euler(30, 40, 50), Quaternion::AngleAxis(40, Vector3::up()) *
                                                        Quaternion::AngleAxis(30, Vector3::right()) *
                                                        Quaternion::AngleAxis(50, Vector3::forward()));
}

TEST(Quaternion, EulerAnglesRoundTripIntoZeroTo360) {
  struct Case {
    Vector3 in, expected;
  };
  // Full turns are dropped and negative angles wrapped: 380 gives 20, 725 gives 5 and -90 gives
  // 270.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{0, 270, 0}, {0, 270, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{0, 0, -45}, {0, 0, 315}},
      {{45, 200, 300}, {45, 200, 300}},
      {{10, 380, 725}, {10, 20, 5}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{89, 45, 0}, {89, 45, 0}},
      {{271, 123, 17}, {271, 123, 17}},
      // Pitch past 90 degrees has the equivalent form (180 - x, y + 180, z + 180).
      {{100, 0, 0}, {80, 180, 180}},
      // Tiny negative angles fold to 0, never to 360.
      {{0, -1e-5f, 0}, {0, 0, 0}},
      {{-1e-6f, 0, -1e-6f}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    Quaternion q = Quaternion::Euler(c.in);
    Vector3 e = q.eulerAngles();
    ExpectSameAngle(e.x, c.expected.x);
    ExpectSameAngle(e.y, c.expected.y);
    ExpectSameAngle(e.z, c.expected.z);
    // Besides the angles themselves, the rotation rebuilt from them must be the one we started
    // with.
    ExpectSameRotation(Quaternion::Euler(e), q);
  }
}

// The uneven steps of 37, 53 and 71 degrees give 10 * 14 * 6 = 840 rotations, many with a pitch
// beyond 90. None has a pitch of exactly 90 or -90, which the next test covers. Asserts stop at
// the first bad one instead of reporting hundreds.
TEST(Quaternion, EulerAnglesReproduceEveryRotationOfAGrid) {
  for (float x = -180; x <= 180; x += 37)
    for (float y = -360; y <= 360; y += 53)
      for (float z = -180; z <= 180; z += 71) {
        Quaternion q = Quaternion::Euler(x, y, z);
        Vector3 e = q.eulerAngles();
        for (float a : {e.x, e.y, e.z}) {
          ASSERT_GE(a, 0.0f);
          ASSERT_LT(a, 360.0f);
        }
        // Stricter than ExpectSameRotation: 1e-5 allows only about half a degree.
        ASSERT_GT(std::fabs(Quaternion::Dot(Quaternion::Euler(e), q)), 1.0f - 1e-5f) << x << "," << y << "," << z;
      }
}

// At a pitch of 90 or -90, yaw and roll turn about the same line, so many pairs describe one
// rotation. Only the rotation and the pitch are compared, not y and z, and with wider tolerances
// because the angle is very sensitive to rounding there.
TEST(Quaternion, EulerAnglesStraightUpOrDownStayValid) {
  for (float pitch : {90.0f, -90.0f}) {
    Quaternion q = Quaternion::Euler(pitch, 30, 20);
    Vector3 e = q.eulerAngles();
    ExpectSameRotation(Quaternion::Euler(e), q, 1e-3f);
    ExpectSameAngle(e.x, pitch < 0 ? 270.0f : 90.0f, 0.1f);
  }
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUp) {
  struct Case {
    Vector3 forward, up;
  };
  // Several directions are not of unit length, such as (0, 0, -5), and the last case asks for an
  // up other than the y axis.
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},      {{0, 0, -5}, {0, 1, 0}},
      {{3, 4, 5}, {0, 1, 0}}, {{-2, -1, 0.5f}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.forward.x << "," << c.forward.y << "," << c.forward.z);
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    ExpectNear(q * Vector3::forward(), c.forward.normalized());
    Vector3 up = q * Vector3::up();
    // Up lies in the plane of forward and the requested up, on the requested side.
    EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward, c.up).normalized()), 0.0f, 1e-4f);
    // The plane check above would also accept an upside-down result; a positive dot product rules
    // that out.
    EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
  }
}

TEST(Quaternion, LookRotationDegenerateInputs) {
  // A zero vector has no direction, so the result is the identity and not NaN.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Forward is parallel to up here, so their cross product is zero and gives no sideways axis. The
  // result must still be a unit rotation that faces the right way; its roll is left open.
  for (Vector3 f : {Vector3::up(), Vector3::down(), Vector3(0, 7, 0)}) {
    Quaternion q = Quaternion::LookRotation(f, Vector3::up());
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    ExpectNear(q * Vector3::forward(), f.normalized());
  }
}

TEST(Quaternion, FromToRotationMapsFromOntoTo) {
  // Three pairs point in opposite directions. Their cross product is zero, so the half turn needs
  // some other perpendicular axis. Lengths are ignored, as with (0, 5, 0) onto (0, -1, 0).
  const std::pair<Vector3, Vector3> cases[] = {
      {{0, 0, 1}, {1, 0, 0}},  {{0, 0, 1}, {0, 0, 1}},     {{0, 0, 1}, {0, 0, -1}},
      {{1, 0, 0}, {-1, 0, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 5, 0}, {0, -1, 0}},
  };
  for (auto [from, to] : cases) {
    SCOPED_TRACE(testing::Message() << from.x << "," << from.y << "," << from.z);
    ExpectNear(Quaternion::FromToRotation(from, to) * from.normalized(), to.normalized());
  }
}

TEST(Quaternion, SlerpEndpointsMidpointAndClamp) {
  Quaternion a = Quaternion::identity();
  Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
  ExpectSameRotation(Quaternion::Slerp(a, b, 0), a);
  ExpectSameRotation(Quaternion::Slerp(a, b, 1), b);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));
  ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
  ExpectSameRotation(Quaternion::Slerp(a, b, -1.0f), a);
  // Without the clamp, 2.0 carries on past the end: twice 90 degrees is 180.
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::up()));
}

TEST(Quaternion, SlerpTakesTheShortPath) {
  Quaternion a = Quaternion::AngleAxis(10, Vector3::up());
  Quaternion b = Quaternion::AngleAxis(350, Vector3::up());  // stored with negative w
  // Makes sure the two are stored with opposite signs; otherwise the blend would take the short
  // path without any correction and the test would prove nothing.
  ASSERT_LT(Quaternion::Dot(a, b), 0.0f);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::identity());
  // From 10 to 350 degrees is 20 the short way round, not 340.
  EXPECT_NEAR(Quaternion::Angle(a, b), 20.0f, 1e-3f);
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheLimit) {
  Quaternion from = Quaternion::identity();
  Quaternion to = Quaternion::AngleAxis(90, Vector3::up());
  Quaternion step = Quaternion::RotateTowards(from, to, 30);
  EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(step, to), 60.0f, 1e-2f);
  // A limit larger than the remaining 90 degrees lands on the target and does not turn past it.
  ExpectSameRotation(Quaternion::RotateTowards(from, to, 120), to);
  EXPECT_NEAR(Quaternion::Angle(from, to), 90.0f, 1e-3f);
  // Must be exactly 0, even though the arc cosine of a dot product just under 1 is a small
  // positive angle.
  EXPECT_EQ(Quaternion::Angle(to, to), 0.0f);
}

TEST(Quaternion, InverseUndoesRotation) {
  Quaternion q = Quaternion::Euler(20, 130, -40);
  Vector3 v(1, 2, 3);
  ExpectNear(Quaternion::Inverse(q) * (q * v), v);
  ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity());
}

TEST(Vector3, SlerpInterpolatesDirectionAndLength) {
  Vector3 a(2, 0, 0);
  Vector3 b(0, 0, 4);
  ExpectNear(Vector3::Slerp(a, b, 0), a);
  ExpectNear(Vector3::Slerp(a, b, 1), b);
  Vector3 mid = Vector3::Slerp(a, b, 0.5f);
  // The length is blended separately from the direction: halfway between 2 and 4 is 3, while a
  // straight blend of the vectors would be shorter.
  EXPECT_NEAR(mid.magnitude(), 3.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(mid, a), 45.0f, 1e-2f);
  ExpectNear(Vector3::Slerp(a, b, 5.0f), b);
  // Opposite directions still turn through a perpendicular, with the length blended.
  Vector3 half = Vector3::Slerp(Vector3(1, 0, 0), Vector3(-3, 0, 0), 0.5f);
  // The lengths 1 and 3 average to 2; a straight blend would give (-1, 0, 0), which has not turned
  // through the side at all.
  EXPECT_NEAR(half.magnitude(), 2.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(half, Vector3::right()), 90.0f, 1e-2f);
}

TEST(Vector3, MoveTowardsNeverOvershoots) {
  struct Case {
    Vector3 from, to;
    float maxDelta;
    Vector3 expected;
  };
  // Covers a limit below, equal to and above the distance, and equal points, where there is no
  // direction to move in. In the last row the distance is 5, so a limit of 2.5 goes half way.
  const Case cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},      {{0, 0, 0}, {10, 0, 0}, 10, {10, 0, 0}},
      {{0, 0, 0}, {10, 0, 0}, 25, {10, 0, 0}},    {{1, 1, 1}, {1, 1, 1}, 5, {1, 1, 1}},
      {{0, 0, 0}, {0, 3, 4}, 2.5f, {0, 1.5f, 2}},
  };
  for (const Case& c : cases) {
    ExpectNear(Vector3::MoveTowards(c.from, c.to, c.maxDelta), c.expected);
  }
  // Steps of 0.3 reach 0.9 after three calls and the target on the fourth; the remaining calls
  // must leave the point there.
  Vector3 p(0, 0, 0);
  for (int i = 0; i < 20; ++i) {
    p = Vector3::MoveTowards(p, {1, 0, 0}, 0.3f);
    EXPECT_LE(p.x, 1.0f);
  }
  EXPECT_EQ(p, Vector3(1, 0, 0));
}

TEST(Mathf, MoveTowardsAndAnglesWrap) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 4), 4);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 40), 10);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 0, 4), 6);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  // The plain difference is 340, which wraps to the shorter -20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  // 540 is one full turn plus 180; exactly half a turn keeps the positive sign.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
  // Once the target is within reach the result is the target as given, 10, and not 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);
  // The result is not wrapped: half of the 20 degree difference is added to 350, which gives 360
  // and not 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 90, 2.0f), 90);
  // The value runs up to 2 and back again: 3 is one past the turn, so 1. A full cycle is 4 long,
  // so 5 gives 1 as well.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
  EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2), 1.5f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
  // The curve is t * t * (3 - 2t): for 0.25 that is 0.0625 * 2.5 = 0.15625, scaled by 10.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 3), 10);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershoot) {
  // The caller keeps the velocity between calls, and SmoothDamp reads and updates it. It has to
  // start at 0 for a movement from rest.
  float velocity = 0;
  float x = 0;
  float previous = x;
  for (int i = 0; i < 300; ++i) {
    x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, 1.0f / 60.0f);
    EXPECT_LE(x, 10.0f);
    // Each frame must come no lower than the one before, so the curve may neither swing back nor
    // pass the target.
    EXPECT_GE(x, previous);
    previous = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  // The speed limit holds the step per frame.
  velocity = 0;
  float limited = Mathf::SmoothDamp(0, 100, velocity, 0.1f, 0.1f, 5.0f);
  // At most 5 units per second for 0.1 s is 0.5, however far away the target is.
  EXPECT_LE(limited, 0.5f + 1e-4f);
  // A long frame lands next to the target, never beyond it, for vectors too.
  Vector3 v;
  Vector3 p = Vector3::SmoothDamp({0, 0, 0}, {0, 0, 1}, v, 0.2f, 10.0f);
  EXPECT_NEAR(p.z, 1.0f, 1e-3f);
  EXPECT_LE(p.z, 1.0f);
  v = Vector3(0, 0, 50);  // moving fast towards the target would carry it past
  p = Vector3::SmoothDamp({0, 0, 0.9f}, {0, 0, 1}, v, 0.3f, 0.1f);
  // At a speed of 50, a step of 0.1 s could cover 5 units with only 0.1 left to go, so the result
  // is held at the target.
  EXPECT_EQ(p, Vector3(0, 0, 1));
}

TEST(Mathf, RoundToIntHalvesToEven) {
  // The table holds for the default rounding mode, so the test stops here if something in the
  // process has changed it.
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  // A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Always rounding halves up
  // or away from zero would fail on these rows.
  const std::pair<float, int> cases[] = {
      {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2},
      {2.4f, 2}, {2.6f, 3}, {-0.4f, 0},  {-1.6f, -2}, {7.0f, 7},
  };
  for (auto [in, expected] : cases) {
    EXPECT_EQ(Mathf::RoundToInt(in), expected) << in;
    EXPECT_EQ(Mathf::Round(in), static_cast<float>(expected)) << in;
  }
}

TEST(Mathf, ApproximatelyUsesRelativeTolerance) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  // A difference of 0.0005 passes at 1000, although the much smaller 0.00001 was refused at 1: the
  // tolerance grows with the size of the values.
  EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0005f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));  // far above the absolute floor near zero
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

// Equality of these types allows a small error in a component: 0.000001 passes and 0.0001 doesn't.
// An EXPECT_EQ on vectors elsewhere is therefore a close match, not a bitwise one.
TEST(Equality, VectorsAndColoursCompareApproximately) {
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
  EXPECT_EQ(Vector2(1, 2), Vector2(1.000001f, 2));
  EXPECT_NE(Vector2(1, 2), Vector2(1.0001f, 2));
  EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1), Color(0.500001f, 0.5f, 0.5f, 1));
  EXPECT_NE(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 0.9999f));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.0f), Color::white());
}

TEST(Vector3, HelpersMatchTheirDefinitions) {
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
  // A zero vector has no direction, so the angle is defined as 0 instead of NaN.
  EXPECT_EQ(Vector3::Angle({0, 0, 0}, {0, 0, 1}), 0.0f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  // The sign follows the same turning sense as AngleAxis about the given axis: right is positive
  // and left is negative.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
  ExpectNear(Vector3::Project({3, 4, 0}, {2, 0, 0}), {3, 0, 0});
  ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, {0, 1, 0}), {3, 0, 5});
  ExpectNear(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0});
  // A vector of length 10 is scaled down to 5 and keeps its direction.
  ExpectNear(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4});
  ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
  // The direction and the length have separate limits: a turn of 45 degrees, and a length that
  // grows from 1 towards 2 by at most 0.5, which gives 1.5.
  ExpectNear(Vector3::RotateTowards({1, 0, 0}, {0, 0, 2}, Mathf::PI / 4, 0.5f),
             Vector3(0.70710678f, 0, 0.70710678f) * 1.5f);
}

Matrix4x4 Product(const Matrix4x4& a, const Matrix4x4& b) { return a * b; }

// The first index of m is the column and the second the row; the failure message uses the same
// order.
void ExpectIdentity(const Matrix4x4& m, float tol = 1e-4f) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(m.m[c][r], c == r ? 1.0f : 0.0f, tol) << "m[" << c << "][" << r << "]";
}

TEST(Matrix4x4, InverseTimesMatrixIsIdentity) {
  const Matrix4x4 cases[] = {
      Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4}),
      Matrix4x4::TRS({-5, 0, 9}, Quaternion::Euler(90, 0, 0), {1, 1, 1}),
      Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
      Matrix4x4::LookAt({0, 18, -14}, {0, -18, 14}, Vector3::up()),
  };
  for (const Matrix4x4& m : cases) {
    // Both orders of the product are checked. The tolerance is wider than the default, as rounding
    // errors add up with translations and a far plane of 1000.
    ExpectIdentity(Product(m.inverse(), m), 1e-3f);
    ExpectIdentity(Product(m, m.inverse()), 1e-3f);
  }
  // A scale of 0 in y flattens space, so the determinant is 0 and no inverse exists. The result is
  // a matrix of zeros, not infinities or NaN.
  Matrix4x4 singular = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), {1, 0, 1});
  Matrix4x4 inv = singular.inverse();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(inv.m[c][r], 0.0f);
}

TEST(Matrix4x4, TrsMatchesRotateScaleTranslate) {
  Vector3 t(4, -2, 7);
  Quaternion r = Quaternion::Euler(35, -70, 15);
  Vector3 s(2, 0.5f, 3);
  Matrix4x4 m = Matrix4x4::TRS(t, r, s);
  for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-4, 0.5f, 9)}) {
    // The point is scaled first, then rotated, then moved.
    ExpectNear(m.MultiplyPoint3x4(p), r * Vector3::Scale(s, p) + t);
    ExpectNear(m.MultiplyPoint(p), r * Vector3::Scale(s, p) + t);
    // A direction is scaled and rotated but not moved, so the translation is left out.
    ExpectNear(m.MultiplyVector(p), r * Vector3::Scale(s, p));
  }
  // Column-major storage: the translation sits in the last column.
  EXPECT_FLOAT_EQ(m.m[3][0], 4);
  EXPECT_FLOAT_EQ(m.m[3][1], -2);
  EXPECT_FLOAT_EQ(m.m[3][2], 7);
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToMinusOneAndOne) {
  const float zNear = 0.3f, zFar = 500.0f;
  Matrix4x4 p = Matrix4x4::Perspective(50, 1.5f, zNear, zFar);
  Vector4 clipNear = p * Vector4(0, 0, zNear, 1);
  // The camera looks along +z, and w takes the depth in front of it; dividing by w is what makes
  // distant things smaller.
  EXPECT_NEAR(clipNear.w, zNear, 1e-6f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, zNear}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, zFar}).z, 1.0f, 1e-3f);
  float mid = p.MultiplyPoint({0, 0, 10}).z;
  EXPECT_GT(mid, -1.0f);
  EXPECT_LT(mid, 1.0f);
  // A point on the top edge of the field of view lands on y = 1; right is +x.
  float z = 10.0f;
  // Half of the 50 degree vertical field is 25 degrees, so the top edge at depth z is z * tan(25).
  float halfHeight = z * std::tan(25.0f * Mathf::Deg2Rad);
  EXPECT_NEAR(p.MultiplyPoint({0, halfHeight, z}).y, 1.0f, 1e-4f);
  // The aspect ratio of 1.5 makes the view that much wider than high, so the right edge lies at
  // 1.5 times the half height.
  EXPECT_NEAR(p.MultiplyPoint({halfHeight * 1.5f, 0, z}).x, 1.0f, 1e-4f);
}

TEST(Matrix4x4, OrthoMapsBoxToUnitCube) {
  Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
  ExpectNear(o.MultiplyPoint({-4, -2, 1}), {-1, -1, -1});
  ExpectNear(o.MultiplyPoint({4, 2, 11}), {1, 1, 1});
  // The centre of the box maps to the origin; in depth that is (1 + 11) / 2 = 6, since depth is
  // linear here, unlike in the perspective case.
  ExpectNear(o.MultiplyPoint({0, 0, 6}), {0, 0, 0});
}

TEST(Matrix4x4, LookAtPutsWorldIntoCameraSpace) {
  Vector3 eye(0, 10, -10);
  // Points 45 degrees downwards and is not of unit length, so LookAt has to normalise it.
  Vector3 forward(0, -1, 1);
  Matrix4x4 view = Matrix4x4::LookAt(eye, forward, Vector3::up());
  ExpectNear(view.MultiplyPoint3x4(eye), {0, 0, 0});
  // The point the camera looks at lies ahead on +z.
  ExpectNear(view.MultiplyPoint3x4(eye + forward.normalized() * 5), {0, 0, 5});
  // World right stays camera right; a point above the line of sight is +y.
  EXPECT_GT(view.MultiplyPoint3x4(eye + Vector3::right()).x, 0.99f);
  // The offset (0, 1, 1) is at right angles to the view direction and points along the camera's
  // own up.
  EXPECT_GT(view.MultiplyPoint3x4(eye + Vector3(0, 1, 1)).y, 0.0f);
}

}  // namespace
}  // namespace fl
